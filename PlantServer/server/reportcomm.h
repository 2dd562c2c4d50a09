#ifndef PLANTSERVER_REPORTCOMM_H
#define PLANTSERVER_REPORTCOMM_H

#include "datacontainers.h"
#include "definitions.h"
#include "msg/message.h"
#include "reportquerydata.h"

#include <QList>
#include <QObject>

class QTimer;

namespace kavo {
namespace mRti {
namespace user {
class DbqTextRequestMessage;
class ReportRequestMessage;
class TagTrendRequestMessage;
} // namespace user
} // namespace mRti
} // namespace kavo

namespace plantserver {

class ReportManager;

// One trend request waiting for the eater.
struct reqMesssage
{
    ReportQueryData rqdat;
    qint64 transNo = 0;
    double maxLoggingFreq = 0;
    UserData_t user; // whose read rights the answer honours
};

// The reporter's request handler: trends are queued and served one per
// 250 ms tick, reports and database values at once. Lives in the reporter
// thread with its manager.
class ReportComm : public QObject
{
    Q_OBJECT
public:
    static constexpr int EaterPeriodMs = 250;

    explicit ReportComm(ReportManager *parent);

    // Requests of ids 23, 30 and 35 asked by that user; every other id is ignored.
    void onMessageReceived(kavo::mRti::msg::Message &message, const UserData_t &asker);

    // Cuts the stream into file-transfer parts and sends them in order.
    void sendBinaryFile(const QByteArray &stream, FileResponseType type, quint64 transNo);

    // The trend stream of one request: the header, then per tag of the
    // request's list its id, row count and rows. A tag the user may not read
    // is written with no rows.
    QByteArray trendStream(const reqMesssage &request);

    int pendingTrends() const { return requestBuffer.size(); }

    // The compressed reply a report too large to send is replaced by.
    static QByteArray tooBigReply();

signals:
    void sendMessage(kavo::mRti::msg::Message message);

public slots:
    void eatTrendRequestBuffer();

private:
    void onTagTrendRequestMessage(const kavo::mRti::user::TagTrendRequestMessage &message, const UserData_t &asker);
    void onReportRequestMessage(const kavo::mRti::user::ReportRequestMessage &message, const UserData_t &asker);
    void onDbqTextRequestMessage(const kavo::mRti::user::DbqTextRequestMessage &message, const UserData_t &asker);
    // Sends a copy of the built message, addressed to the server.
    void emitAnswer(kavo::mRti::msg::Message &answer);

    ReportManager *xParent;
    QTimer *eaterTimer;
    QList<reqMesssage> requestBuffer;
};

} // namespace plantserver

#endif
