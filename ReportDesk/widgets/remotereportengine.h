#ifndef REMOTEREPORTENGINE_H
#define REMOTEREPORTENGINE_H

#include "reportquerydata.h"
#include "tagdefinitions.h"

#include <QList>

#include <QObject>

class QAbstractItemModel;
class TagChannelItemModel;

// The report window's side of a report engine that asks a server instead of
// a database (the operator station's). The widgets do not link the station,
// so the station hands its engine in through this interface.
class RemoteReportEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Sends the query; the request's number, which its reply carries back.
    virtual qint64 requestReport(const ReportQueryData &query) = 0;
    // Replaces the report model with a reply's rows; a damaged or oversized
    // reply leaves it empty.
    virtual void parseDataToModel(const QByteArray &data) = 0;
    virtual QAbstractItemModel *reportModel() const = 0;
    // A new display proxy over the current report model, owned by parent.
    virtual QAbstractItemModel *newResultProxy(TagChannelItemModel *tags, QObject *parent) = 0;
    // Names the folder of the saved queries.
    virtual QString projectName() const = 0;
    // False when the project keeps no history (an SQLite project): the
    // server then answers every report and trend empty.
    virtual bool keepsHistory() const { return true; }

public slots:
    // Asks the server for a trend; its records come back through
    // trendDataReady under replyNo, the asker's own request number.
    virtual void requestTrendFromServer(ReportQueryData query, qint64 replyNo = 0) = 0;

signals:
    void trendReady();
    void trendDataReady(qint64 transNo, QList<TagLog> list);
};

#endif
