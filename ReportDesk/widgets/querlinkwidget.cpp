/*
 * Lays out one saved-query row (remover first, then link) and passes the link's applyFilter and
 * the remover's clicked signals on unchanged, so a pane only connects to the row.
 */
#include "querlinkwidget.h"

#include <QHBoxLayout>

#include "linkremover.h"
#include "querlink.h"

QuerLinkWidget::QuerLinkWidget(ReportQueryData *query, QWidget *parent)
    : QWidget(parent)
    , m_link(new QuerLink(query, this))
    , m_remover(new LinkRemover(m_link, this))
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, -1, 0);
    m_layout->addWidget(m_remover);
    m_layout->addWidget(m_link);
    connect(m_link, &QuerLink::applyFilter, this, &QuerLinkWidget::applyFilter);
    connect(m_remover, &QPushButton::clicked, this, &QuerLinkWidget::clicked);
}
