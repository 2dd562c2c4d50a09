#ifndef PLANTSERVER_REPORTMANAGER_H
#define PLANTSERVER_REPORTMANAGER_H

#include "appsettings.h"
#include "datacontainers.h"
#include "definitions.h"
#include "msg/message.h"
#include "queryvaluerequest.h"
#include "reportquerydata.h"
#include "tagdefinitions.h"

#include <QObject>
#include <QTimer>

class ProjectDatabase;
class ReportEngine;

namespace plantserver {

class ReportComm;

enum ReporterState : int {
    STATE_FRESH = 0,
    STATE_CONNECT_DB_OK = 1,
    STATE_CONNECT_DB_ERROR = 2,
    STATE_CONNECT_SERVER_OK = 3,
    STATE_CONNECT_SERVER_ERROR = 4
};

// The reporter: answers stations' trend, report and database-value requests
// from the log database, with a connection and a report engine of its own.
// Made in the GUI thread, then moved into the reporter thread, where init()
// opens its connection; everything after runs there, one request at a time.
class ReportManager : public QObject
{
    Q_OBJECT
public:
    explicit ReportManager(QObject *parent = nullptr);
    ~ReportManager() override;

    void setDbParameters(const LoginData &login) { mData = login; }
    // Report answers whose frame would be longer get the "too big" reply.
    void setMaxReportLength(int bytes) { m_maxReportLength = bytes; }
    int maxReportLength() const { return m_maxReportLength; }
    // Rows one report may read, whatever the station asks.
    void setMaxReportRows(int rows) { m_maxReportRows = rows; }
    int maxReportRows() const { return m_maxReportRows; }

    ReporterState state() const { return m_state; }
    ReportComm *reportComm() const { return mReportComm; }
    ProjectDatabase *database() const { return dbInstance; }

    bool initDBServer();
    void connectServer() {}

    // The XML of a report; "Report Generation Failure" for an unknown content.
    QByteArray generateResponse(ReportQueryData query);
    // One database value; NaN when nothing applies.
    double generateResponse(pQueryValueRequest_t request);
    // A trend's rows of one tag, thinned for sampled queries.
    QList<TagLog> generateTagLogs(ReportQueryData query);
    // Sampled trends of 400 rows or more keep every step-th row (step =
    // count / 200), the two ends and the rows that rose by 10 or more.
    static void thinTrendRows(QList<TagLog> &rows);
    // Narrows a report query to what the user may read: tags (also those of
    // channel, station and keyword filters) and alarms.
    void restrictToReadable(ReportQueryData &query, const UserData_t &user);

    // Before a request is served: a lost connection is noticed and, when a
    // try is due, reopened; false while the database is away.
    bool checkDatabase();

signals:
    void sendMessage(kavo::mRti::msg::Message message);
    void finished();
    // the database object's, passed on
    void databaseLost();
    void databaseBack(qint64 droppedRows);

public slots:
    // Connects the database; call it in the thread the reporter lives in.
    void init();
    void lagInitModel();
    void onProcessMessage(kavo::mRti::msg::Message message, UserData_t user);

private:
    ReportComm *mReportComm = nullptr;
    ProjectDatabase *dbInstance = nullptr;
    ReportEngine *m_reportEngine = nullptr;
    ReporterState m_state = STATE_FRESH;
    LoginData mData;
    QTimer m_timer;
    int m_maxReportLength = AppSettings::DefaultMaxReportLength;
    int m_maxReportRows = DefaultMaxReportRows;
};

} // namespace plantserver

#endif
