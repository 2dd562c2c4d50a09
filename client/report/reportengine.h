#ifndef STATION_REPORTENGINE_H
#define STATION_REPORTENGINE_H

#include "remotereportengine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

#include "tagdefinitions.h"

namespace station {

class Comm;

// The station's report engine: queries go to the server through the
// connection, report replies (qCompress'd XML, one "Row" element a row, one
// attribute "c<index>.<title>" a cell) become the report model, and trend
// replies come back through the connection's receive slots.
class ReportEngine : public RemoteReportEngine
{
    Q_OBJECT
public:
    ReportEngine(Comm *comm, QObject *parent);

    qint64 requestReport(const ReportQueryData &query) override;
    void parseDataToModel(const QByteArray &data) override;
    QAbstractItemModel *reportModel() const override { return m_reportModel.data(); }
    // The proxy takes the current reply with it: it lives as long as the proxy.
    QAbstractItemModel *newResultProxy(TagChannelItemModel *tags, QObject *parent) override;
    void setReportModel(QStandardItemModel *model) { m_reportModel = model; }
    QString projectName() const override;
    bool keepsHistory() const override;

    // The order number of a "c<n>.<title>" header, with the prefix taken off
    // header; -1 (header unchanged) without a "." or a number.
    static int readColumnOrder(QString &header);

    // A reply unpacking to more bytes is dropped (the model stays empty).
    void setMaxReplySize(int bytes) { m_maxReplySize = bytes; }
    // Where each reply's XML is kept for debugging; empty: nowhere.
    void setDebugFile(const QString &path) { m_debugFile = path; }
    QString debugFile() const { return m_debugFile; }
    // Debug.txt in the log file's folder when the station runs with -debug.
    static QString defaultDebugFile();

    QList<TagLog> tagLogs() const { return m_tagLogs; }

public slots:
    void requestTrendFromServer(ReportQueryData query, qint64 replyNo = 0) override;
    void pollTrendData();

private:
    void writeDebugFile(const QByteArray &xml) const;

    QPointer<Comm> m_comm;
    // the last reply; a proxy that took it may delete it
    QPointer<QStandardItemModel> m_reportModel;
    QTimer m_pollTimer;
    void dropPendingTrend();

    qint64 m_trendTransNo = 0;
    qint64 m_trendReplyNo = 0;
    QElapsedTimer m_trendAsked; // Remote/TrendReplyTimeout counts from here
    // Each reply replaces the rows of the tags it carries; the rows of tags it
    // does not mention stay for the plot.
    QHash<int, QList<TagLog>> m_trendRows;
    QList<TagLog> m_tagLogs;
    int m_maxReplySize;
    QString m_debugFile;
};

} // namespace station

#endif
