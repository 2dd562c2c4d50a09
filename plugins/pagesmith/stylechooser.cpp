#include "stylechooser.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

StyleChooser::StyleChooser(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(1);
    row->setContentsMargins(3, 0, 3, 0);
    m_line = new QLineEdit(this);
    m_select = new QToolButton(this);
    m_select->setText(QStringLiteral("..."));
    m_clear = new QToolButton(this);
    m_clear->setText(QStringLiteral("..."));
    row->addWidget(m_line);
    row->addWidget(m_select);
    row->addWidget(m_clear);
    connect(m_line, &QLineEdit::textChanged, this, &StyleChooser::textChanged);
    connect(m_clear, &QToolButton::clicked, m_line, &QLineEdit::clear);
}

void StyleChooser::setStyleSheet(const QString &styleSheet)
{
    m_styleSheet = styleSheet;
    const QSignalBlocker block(m_line);
    m_line->setText(styleSheet);
}
