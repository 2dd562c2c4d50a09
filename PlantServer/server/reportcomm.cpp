/*
 * Serves station requests in the reporter thread, and onMessageReceived dispatches each one by
 * message id. Report and database-value requests are answered at once, while trend requests are
 * queued and served one per timer tick. Every answer is built, addressed to the server and emitted
 * as a copy through sendMessage; trends go out as file-transfer parts. Answers honour the asker's
 * read rights, checked per tag against the rights CoreApp reports, and for reports through the
 * manager.
 */
#include "reportcomm.h"

#include "coreapp.h"
#include "orvikaapi.h"
#include "reportmanager.h"
#include "rightscheck.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/filetransfermessage.h"
#include "user/msgid.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagtrendrequestmessage.h"

#include <QDataStream>
#include <QDebug>
#include <QTimer>

#include <limits>

namespace plantserver {

namespace user = kavo::mRti::user;
using kavo::mRti::OrvikaApi;
using kavo::mRti::msg::Message;

namespace {

// True when the asker's two rights values cover the tag's two read-right values as CoreApp reports
// them.
bool mayReadTag(int id, const UserData_t &asker)
{
    qint64 read1 = 0;
    qint64 read2 = 0;
    CoreApp::getTagReadAccess(id, &read1, &read2);
    return RightsCheck::hasRights(read1, read2, asker.rights, asker.rights2);
}

} // namespace

ReportComm::ReportComm(ReportManager *parent)
    : QObject(parent)
    , xParent(parent)
    , eaterTimer(new QTimer(this))
{
    eaterTimer->setInterval(EaterPeriodMs);
    connect(eaterTimer, &QTimer::timeout, this, &ReportComm::eatTrendRequestBuffer);
    // Started from the event loop of the thread the reporter ends up in: a
    // timer running when the object moves is re-armed through a queued call
    // that leaks when the thread ends before it runs.
    QMetaObject::invokeMethod(eaterTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void ReportComm::onMessageReceived(Message &message, const UserData_t &asker)
{
    switch (message.getMsgId()) {
    case user::TAGTREND_REQUEST_MESSAGE:
        // Each request is wrapped in its typed message before it is handled. Any other id is
        // dropped with no answer.
        onTagTrendRequestMessage(user::TagTrendRequestMessage(message), asker);
        break;
    case user::REPORT_REQUEST_MESSAGE:
        onReportRequestMessage(user::ReportRequestMessage(message), asker);
        break;
    case user::DBQTEXT_REQUEST_MESSAGE:
        onDbqTextRequestMessage(user::DbqTextRequestMessage(message), asker);
        break;
    default:
        break;
    }
}

void ReportComm::emitAnswer(Message &answer)
{
    answer.setReceiverId(OrvikaApi::SERVER_ID);
    answer.writeMessage(); // the plain copy carries the built frame
    emit sendMessage(Message(answer));
}

void ReportComm::onTagTrendRequestMessage(const user::TagTrendRequestMessage &message, const UserData_t &asker)
{
    // The request is only queued here, and the eater answers it on a later tick. The highest
    // logging frequency among the requested tags, starting from 0, becomes the stream's header.
    reqMesssage request;
    request.rqdat = message.getQueryData();
    request.transNo = message.getTransNumber();
    request.user = asker;
    for (int id : qAsConst(request.rqdat.tagfilter.itemIdList))
        request.maxLoggingFreq = qMax(request.maxLoggingFreq, CoreApp::getTagLoggingFreq(id));
    requestBuffer.append(request);
}

QByteArray ReportComm::trendStream(const reqMesssage &request)
{
    // Whole-data and unknown report types are forced to sampled, so generateTagLogs thins their
    // rows. For example, REPORT_ALLDATA becomes REPORT_ALLDATASAMPLED.
    ReportQueryData query = request.rqdat;
    if (query.reptypedef.repTip == REPORT_ALLDATA || query.reptypedef.repTip > REPORT_ALLDATASAMPLED)
        query.reptypedef.repTip = REPORT_ALLDATASAMPLED;
    query.tagfilter.ftip = TAGS_SELECTEDS;

    QByteArray stream;
    QDataStream out(&stream, QIODevice::WriteOnly);
    out << request.maxLoggingFreq;
    // Iterates over the request's own list, because the query copy's list is overwritten with the
    // current single tag on each pass.
    for (int id : request.rqdat.tagfilter.itemIdList) {
        QList<TagLog> rows;
        if (mayReadTag(id, request.user)) {
            query.tagfilter.itemIdList = {id};
            query.reservedVal = CoreApp::getTagLoggingFreq(id);
            rows = xParent->generateTagLogs(query);
        }
        // Each requested tag is written with its id and row count, with a count of 0 when it is
        // unreadable or empty. This keeps one block per requested id.
        out << qint32(id) << qint32(rows.size());
        for (const TagLog &row : qAsConst(rows))
            out << qint32(row.taglog_id) << qint32(row.tag_id) << row.data_value << qint64(row.logtime);
    }
    return stream;
}

void ReportComm::eatTrendRequestBuffer()
{
    if (requestBuffer.isEmpty())
        return;
    // The request is copied here and removed only after it is sent, so it stays queued while it is
    // being served. One request is served per tick.
    const reqMesssage request = requestBuffer.first();
    // The result is ignored, and the request is answered either way.
    xParent->checkDatabase();
    const QByteArray stream = trendStream(request);
    sendBinaryFile(stream, TagTrendResponse, quint64(request.transNo));
    requestBuffer.removeFirst();
}

void ReportComm::sendBinaryFile(const QByteArray &stream, FileResponseType type, quint64 transNo)
{
    // Parts are emitted in list order, each through emitAnswer.
    QList<user::FileTransferMessage> parts = user::FileTransferMessage::makeParts(stream, type, transNo);
    for (user::FileTransferMessage &part : parts)
        emitAnswer(part);
}

QByteArray ReportComm::tooBigReply()
{
    return qCompress(QByteArrayLiteral(
        "<CyclicTagLogs>  <Row Result= \"QueryData too big ! Sorgu verisi cok buyuk\"   />  </CyclicTagLogs> "));
}

void ReportComm::onReportRequestMessage(const user::ReportRequestMessage &message, const UserData_t &asker)
{
    ReportQueryData query = message.getQueryData();
    xParent->restrictToReadable(query, asker);
    // Clamped before the query: the answer's byte cap is checked only after
    // every row was read and built. The sign (first or last rows) stays.
    const int maxRows = xParent->maxReportRows();
    // Widened to qint64 so that qAbs of the smallest int cannot overflow. For example, a
    // limitRowCount of -5000 with a maximum of 1000 becomes -1000.
    if (qAbs(qint64(query.limitRowCount)) > maxRows) {
        qDebug().noquote() << QStringLiteral("Report of %1 rows asked by %2: limited to %3")
                                  .arg(query.limitRowCount)
                                  .arg(asker.username)
                                  .arg(maxRows);
        query.limitRowCount = query.limitRowCount < 0 ? -maxRows : maxRows;
    }
    user::ReportResponseMessage answer;
    answer.setTransNumber(message.transNumber());
    // The XML is compressed at level 9 before the size check, so the cap applies to the compressed
    // frame.
    answer.setReportData(qCompress(xParent->generateResponse(query), 9));
    answer.setReceiverId(OrvikaApi::SERVER_ID);
    // Stations drop a frame above their cap as damage: a report that would
    // not fit goes as the short "too big" reply.
    if (answer.getBufferSize() > xParent->maxReportLength()) {
        qDebug().noquote() << QStringLiteral("Report of %1 bytes above the limit of %2: not sent")
                                  .arg(answer.getBufferSize())
                                  .arg(xParent->maxReportLength());
        answer.setReportData(tooBigReply());
    }
    emitAnswer(answer);
}

void ReportComm::onDbqTextRequestMessage(const user::DbqTextRequestMessage &message, const UserData_t &asker)
{
    const pQueryValueRequest_t request = message.getRequest();
    // A tag the asker may not read gets NaN, the same value given when nothing applies.
    const double value = mayReadTag(request.reportTag, asker) ? xParent->generateResponse(request)
                                                             : std::numeric_limits<double>::quiet_NaN();
    user::DbqTextResponseMessage answer;
    answer.setResponseData(value);
    answer.setTransNumber(message.transNumber());
    emitAnswer(answer);
}

} // namespace plantserver
