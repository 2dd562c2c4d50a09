#ifndef QUERLINK_H
#define QUERLINK_H

#include <QLabel>

#include "reportquerydata.h"

// The link of one saved query: underlined blue name; activating it applies
// the query. Points at the entry of the shared list, not at a copy, so a
// query saved again under its name is what the link applies next.
class QuerLink : public QLabel {
    Q_OBJECT

public:
    QuerLink(ReportQueryData *query, QWidget *parent = nullptr);

    ReportQueryData *query() const { return m_query; }
    // The label text for a query: the link target carries the query as JSON,
    // the shown name is escaped so it reads literally.
    static QString linkText(const ReportQueryData &query);

signals:
    void applyFilter(ReportQueryData *query);

public slots:
    void onLinkActiveted();

private:
    ReportQueryData *m_query;
};

#endif
