#ifndef QUERLINKWIDGET_H
#define QUERLINKWIDGET_H

#include <QWidget>

#include "reportquerydata.h"

class LinkRemover;
class QHBoxLayout;
class QuerLink;

// One row of a saved-query pane: the remove button, then the link.
class QuerLinkWidget : public QWidget {
    Q_OBJECT

public:
    QuerLinkWidget(ReportQueryData *query, QWidget *parent);

    QuerLink *link() const { return m_link; }
    LinkRemover *remover() const { return m_remover; }

signals:
    void applyFilter(ReportQueryData *query);
    void clicked(bool checked);

private:
    QuerLink *m_link;
    LinkRemover *m_remover;
    QHBoxLayout *m_layout;
};

#endif
