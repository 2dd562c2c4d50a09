/*
 * Links the station to the server through an ambassador and keeps a table of tag values fed by the
 * server. A connection moves through Connected (handshake), Accepted (version check) and
 * Authenticated (login), and only an authenticated link sends tag requests and writes. Reading a
 * tag queues its id, and comm_manager_check sends the queued ids in batches every request cycle;
 * tag state frames then write straight into the table. Other answers go to CoreApp, AlarmHandler
 * or the widgetValueUpdate signal, and every incoming message pushes back the loss timer.
 */
#include "comm.h"

#include "alarmhandler.h"
#include "coreapp.h"
#include "projectsettings.h"
#include "tagvaluecodec.h"

#include "amb/ambassador.h"
#include "orvikaapi.h"
#include "user/acknowledgealarmmessage.h"
#include "user/activealarmsmessage.h"
#include "user/clockupdatemessage.h"
#include "user/connectionacceptedmessage.h"
#include "user/datawriterequestmessage.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/filerequestmessage.h"
#include "user/filetransfermessage.h"
#include "user/msgid.h"
#include "user/prodatrequestmessage.h"
#include "user/prodatresponsemessage.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagrequestmessage.h"
#include "user/tagstaterecords.h"
#include "user/tagtrendrequestmessage.h"
#include "user/userauthacceptmessage.h"
#include "user/userauthrequestmessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cstring>
#include <ctime>

using namespace kavo::mRti;

namespace station {

namespace {

QString nowText()
{
    return QDateTime::currentDateTime().toString("hh:mm:ss.zzz");
}

// The value of a table entry in the variant kind its type gives; a type
// code above 16 leaves the variant as it is (the boolean false).
void decodeInto(QVariant *value, const pEtiketItem_t &entry)
{
    const int type = entry.variableType();
    // Each case narrows the 64-bit word by a cast that keeps the low bits, so with raw 0xFFFF the
    // S16 case gives -1 and the U16 case gives 65535.
    const quint64 raw = TagValueCodec::rawValue(type, entry.buffer);
    switch (type) {
    case E_VARIABLETYPE_S16:
    case E_VARIABLETYPE_INVERSE_S16:
        value->setValue(qint16(raw));
        break;
    case E_VARIABLETYPE_U16:
    case E_VARIABLETYPE_INVERSE_U16:
        value->setValue(quint16(raw));
        break;
    case E_VARIABLETYPE_S32:
    case E_VARIABLETYPE_INVERSE_S32:
        value->setValue(qint32(raw));
        break;
    case E_VARIABLETYPE_U32:
    case E_VARIABLETYPE_INVERSE_U32:
        value->setValue(quint32(raw));
        break;
    case E_VARIABLETYPE_S64:
    case E_VARIABLETYPE_INVERSE_S64:
        value->setValue(qint64(raw));
        break;
    case E_VARIABLETYPE_U64:
    case E_VARIABLETYPE_INVERSE_U64:
        value->setValue(quint64(raw));
        break;
    case E_VARIABLETYPE_FLT:
    case E_VARIABLETYPE_INVERSE_FLT: {
        // The low 32 bits hold the float's bit pattern; memcpy moves them into a float without any
        // numeric conversion.
        const quint32 bits = quint32(raw);
        float f;
        std::memcpy(&f, &bits, 4);
        value->setValue(f);
        break;
    }
    case E_VARIABLETYPE_DBL:
    case E_VARIABLETYPE_INVERSE_DBL: {
        double d;
        std::memcpy(&d, &raw, 8);
        value->setValue(d);
        break;
    }
    case E_VARIABLETYPE_BOOLEAN:
        // The byte itself: a driver may report more than 0 and 1.
        value->setValue(quint8(raw));
        break;
    default:
        *value = QVariant(false);
        break;
    }
}

// Milliseconds of the coarse monotonic clock: a few ms resolution, ample for
// loss intervals, and much cheaper to read than the precise one.
qint64 coarseMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // Example: 12 s and 345678901 ns give 12000 + 345 = 12345 ms; the sub-millisecond part is cut
    // off.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

Comm::Comm(CoreApp *core)
    : QObject(core)
    , m_core(core)
{
    // Entries start zeroed with their own id; RxCount says "nothing yet".
    for (int i = 0; i < TagCount; ++i) {
        tagTable[i] = pEtiketItem_t();
        tagTable[i].Id = quint32(i);
        tagTable[i].RxCount = NotYetReceived;
    }
    // Reserved up front so the appends made by queueId during a cycle don't have to grow the list.
    m_pendingIds.reserve(TagCount);

    managerTimer = new QTimer(this);
    // Single-shot: comm_manager_check restarts it with RequestCycle each time, so the first run
    // waits FirstRequestDelay and a slow run never stacks timeouts.
    managerTimer->setSingleShot(true);
    connect(managerTimer, &QTimer::timeout, this, &Comm::comm_manager_check);
    managerTimer->start(FirstRequestDelay);

    ProjectSettings *settings = ProjectSettings::instance();
    m_lossInterval = settings->connectionLossInterval();
    // The loss timer isn't started here; login or the first message starts it. The time stamp is
    // set so the first check measures from construction.
    conTimer.setInterval(m_lossInterval);
    connect(&conTimer, &QTimer::timeout, this, &Comm::onConTimeout);
    m_lastMessageMs = coarseMs();
    aliveTimer.setInterval(settings->keepAliveInterval());
    connect(&aliveTimer, &QTimer::timeout, this, &Comm::onAliveTimeout);

    OrvikaApi::initialize();
    m_ambassador = OrvikaApi::newAmbassador();
    // With no ambassador every later send, connect and disconnect does nothing, because each use
    // checks for null.
    if (m_ambassador) {
        m_ambassador->addConnectionListener(this);
        m_ambassador->addAmbassadorErrorListener(this);
        m_ambassador->addMessageListener(this);
        // The server's certificate is pinned (the built-in one unless set);
        // report answers arrive as one frame, hence the larger cap.
        QSettings file(settings->settingsFileName(), QSettings::IniFormat);
        QString error;
        if (!m_ambassador->loadPinnedCertificate(file, &error))
            qWarning() << "Pinned server certificate not loaded:" << error;
        m_ambassador->setMaxFrameLength(settings->maxFrameLength());
        // handshakeEnded comes for both outcomes, so listeners tell them apart by the state set
        // just before it.
        connect(m_ambassador, &amb::Ambassador::encrypted, this, [this] {
            m_conState = Connected;
            emit handshakeEnded();
        });
        connect(m_ambassador, &amb::Ambassador::certificateRefused, this, [this] {
            m_conState = CertificateRefused;
            emit handshakeEnded();
        });
    }

    m_rememberSettings = settings->rememberUser();
    m_portNo = settings->serverPort();
    m_ipAddress = settings->serverIp();
}

Comm::~Comm()
{
    // the queue owns what is still waiting for an answer
    qDeleteAll(m_commands);
    m_commands.clear();
    OrvikaApi::finalize();
    delete m_ambassador;
}

void Comm::setConnectionLossInterval(int ms)
{
    m_lossInterval = ms;
    conTimer.setInterval(ms);
}

void Comm::setKeepAliveInterval(int ms)
{
    aliveTimer.setInterval(ms);
}

void Comm::connectToHost(int port, const QString &host)
{
    m_portNo = port;
    m_ipAddress = host;
    connectToHost();
}

void Comm::connectToHost()
{
    if (m_ambassador)
        m_ambassador->connectToHost(m_ipAddress, m_portNo);
}

void Comm::disconnectFromHost()
{
    if (m_conState == CertificateRefused)
        m_conState = Disconnected; // seen: the next attempt starts afresh
    if (m_ambassador)
        m_ambassador->disconnectFromHost();
}

bool Comm::isConnected() const
{
    return m_ambassador && m_ambassador->isConnected();
}

// Only the time of the last message is noted. The running timer isn't restarted on each message;
// onConTimeout works out how long the line has really been quiet.
void Comm::resetConTimer()
{
    m_lastMessageMs = coarseMs();
    if (!conTimer.isActive())
        conTimer.start(m_lossInterval);
}

void Comm::onConTimeout()
{
    // Example: interval 5000 ms and the last message 3000 ms ago: quiet is below the interval, so
    // the timer waits the 2000 ms left. At 5000 ms or more, the loss is reported and checked again
    // a full interval later, so it is signalled once per interval for as long as the line stays
    // silent.
    const qint64 quiet = coarseMs() - m_lastMessageMs;
    if (quiet < m_lossInterval) {
        conTimer.start(int(m_lossInterval - quiet));
        return;
    }
    conTimer.start(m_lossInterval);
    emit serverConnectionLost();
}

void Comm::sendToServer(msg::Message &message)
{
    // Every outgoing message is addressed to the server here; with no ambassador it is dropped.
    message.setReceiverId(OrvikaApi::SERVER_ID);
    if (m_ambassador)
        m_ambassador->sendMessage(message);
}

QByteArray Comm::passwordDigest(const QString &password)
{
    // The server gets the 40-character hex text of the UTF-8 password's SHA-1 hash instead of the
    // password itself.
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex();
}

void Comm::authRequest(const QString &userName, const QString &password)
{
    user::UserAuthRequestMessage request;
    request.setUserName(userName.toUtf8().toStdString());
    request.setPassWord(passwordDigest(password).toStdString());
    sendToServer(request);
    qDebug() << QString("[ %1 ] Auth request sent ").arg(nowText());
}

void Comm::prodatRequest()
{
    user::ProdatRequestMessage request;
    sendToServer(request);
    qDebug() << QString("[ %1 ] Prodat request sent ").arg(nowText());
}

// ---- tag values ----

unsigned int Comm::bus_read_etiket_value(QVariant *value, unsigned long id)
{
    // An out-of-range id leaves the value untouched and returns 0.
    if (id >= static_cast<unsigned long>(TagCount))
        return 0;
    // Reading is what gets a tag requested: the id is queued for the next request cycle, while the
    // value given now is the last stored one.
    queueId(int(id));
    const pEtiketItem_t &entry = tagTable[id];
    decodeInto(value, entry);
    // NotYetReceived here tells the caller that the value is only the zeroed start entry.
    return entry.RxCount;
}

void Comm::bus_write_etiket_value(QVariant *value, unsigned long id)
{
    if (id >= static_cast<unsigned long>(TagCount) || !value)
        return;
    const pEtiketItem_t &entry = tagTable[id];
    // A never-received entry has no type to encode by.
    if (!stateReceived(qint64(id)) || qint32(entry.Type) < 0)
        return;
    // Eight bytes whatever the type, matching the fixed length given to setData.
    char buffer[8];
    if (!TagValueCodec::writeValue(entry.variableType(), *value, buffer))
        return;
    // The value is checked and encoded before this test, but nothing is sent until the link is
    // authenticated; the write is dropped, not kept for later.
    if (m_conState != Authenticated)
        return;
    user::DataWriteRequestMessage request;
    request.setTagID(int(id));
    request.setTransNumber(0);
    request.setData(buffer, 8);
    sendToServer(request);
}

bool Comm::check_etiket_disconnected(unsigned long id) const
{
    if (id >= static_cast<unsigned long>(TagCount))
        return true;
    const qint32 now = qint32(QDateTime::currentSecsSinceEpoch());
    // The subtraction is done in unsigned 32-bit arithmetic, so the difference stays right if the
    // time wraps. Example: a timeout of 10 and a read 16 s ago give 16 > 15, so the tag counts as
    // disconnected.
    const qint32 age = qint32(quint32(now) - tagTable[id].ReadTime);
    return age > m_clientCfaultTimeout + 5;
}

void Comm::comm_manager_check()
{
    // Before login the queued ids are kept and go out after authentication. Example: 250 ids with
    // a limit of 100 go out as requests of 100, 100 and 50.
    if (m_conState == Authenticated && !m_pendingIds.isEmpty()) {
        for (int start = 0; start < m_pendingIds.size(); start += MaxIdsPerRequest) {
            const int n = qMin(MaxIdsPerRequest, m_pendingIds.size() - start);
            QList<int> run;
            run.reserve(n);
            for (int i = 0; i < n; ++i)
                run.append(m_pendingIds.at(start + i));
            user::TagRequestMessage request;
            request.setTagIds(run);
            sendToServer(request);
        }
        for (int id : qAsConst(m_pendingIds))
            m_pendingSet.reset(size_t(id));
        m_pendingIds.clear();
    }
    // Restarted whatever the state, so the check keeps running through disconnects.
    managerTimer->start(RequestCycle);
}

void Comm::onAliveTimeout()
{
    // Keep-alive: the timer is started on login, and each tick sends a clock update.
    user::ClockUpdateMessage clock;
    sendToServer(clock);
}

// ---- requests ----

qint64 Comm::requestReport(const ReportQueryData &query)
{
    // The random transaction number is returned so the caller can match it with the one
    // displayReportData gets.
    const qint64 transNo = CoreApp::getRandomNumber();
    user::ReportRequestMessage request;
    request.setTransNumber(quint64(transNo));
    request.setQueryData(query);
    sendToServer(request);
    return transNo;
}

void Comm::requestTrendData(qint64 transNo, const ReportQueryData &query)
{
    // The slot is registered before the request goes out, as requestFile does.
    TrendReceiveSlot slot;
    slot.transNo = transNo;
    trendSlots.append(slot);
    user::TagTrendRequestMessage request;
    request.setTransNumber(transNo);
    request.setQueryData(query);
    sendToServer(request);
    QJsonObject json;
    query.writeToJson(json);
    qDebug() << "Trend Request Send TransNo: " << transNo << ", query: "
             << QJsonDocument(json).toJson(QJsonDocument::Indented).constData();
}

void Comm::requestFile(qint64 transNo, const QString &fileName)
{
    // The slot comes first, so the first reply part always finds it.
    FileReceiveSlot slot;
    slot.transNo = transNo;
    slot.fileName = fileName;
    fileSlots.append(slot);
    sendFileRequest(transNo, fileName);
}

void Comm::resendPendingFiles()
{
    // Each incomplete slot is asked for again with its own transaction number, so the new parts
    // still match the slot.
    for (const FileReceiveSlot &slot : qAsConst(fileSlots))
        if (!slot.complete)
            sendFileRequest(slot.transNo, slot.fileName);
}

void Comm::sendFileRequest(qint64 transNo, const QString &fileName)
{
    user::FileRequestMessage request;
    request.setFileName(fileName);
    // This response type makes onFilePart pass the parts to getFileDataPart.
    request.setResponseType(FileDataResponse);
    request.setTransNumber(quint64(transNo));
    sendToServer(request);
    qDebug() << "File Request Send TransNo: " << transNo;
}

void Comm::onWidgetRequestValue(qint64 transNo, const pQueryValueRequest_t &request)
{
    user::DbqTextRequestMessage message;
    message.setTransNumber(transNo);
    message.setRequest(request);
    sendToServer(message);
    qDebug() << QString("DBQ text request sent with trans no: %1, timefactor: %2 , tag : %3 , reportUnit : %4, "
                        "reportType : %5")
                    .arg(transNo)
                    .arg(request.timeFactor)
                    .arg(request.reportTag)
                    .arg(request.reportUnit)
                    .arg(request.reportType);
}

void Comm::sendAlarmAck(int alarmId, const QString &message)
{
    user::AcknowledgeAlarmMessage ack;
    ack.setAlarmID(alarmId);
    ack.setAckMessage(message.toUtf8().toStdString());
    sendToServer(ack);
}

// ---- listener operations ----

void Comm::onFederateConnected()
{
    // Only TCP stands here: the connection counts as connected once the
    // handshake has checked the server's certificate (handshakeEnded).
}

void Comm::onFederateAccepted()
{
    m_conState = Accepted;
}

void Comm::onFederateDisconnected()
{
    // A refused certificate outlives the disconnect, so it can still be read after the link drops;
    // disconnectFromHost clears it.
    if (m_conState != CertificateRefused)
        m_conState = Disconnected;
}

void Comm::onMessageReceived(msg::Message &message)
{
    // A message of any kind counts as a sign of life, known message or not.
    resetConTimer();
    switch (message.getMsgId()) {
    case user::CONNECTION_ACCEPTED_MESSAGE:
        onAcceptance(message);
        break;
    case user::TAG_STATE_MESSAGE:
        onTagStates(message);
        break;
    case user::USER_AUTHACCEPT_MESSAGE:
        onLoginAnswer(message);
        break;
    case user::ACTIVEALARMS_STATE_MESSAGE: {
        user::ActiveAlarmsMessage alarms(message);
        // A damaged message leaves the previous alarm list as it was.
        if (alarms.isMalformed()) {
            qWarning() << "Damaged active alarm message dropped";
            break;
        }
        AlarmHandler::instance()->setActiveAlarmList(alarms.getAlarmData());
        break;
    }
    case user::REPORT_RESPONSE_MESSAGE: {
        const user::ReportResponseMessage answer(message);
        m_core->displayReportData(qint64(answer.transNumber()), answer.getReportData());
        break;
    }
    case user::PRODAT_RESPONSE_MESSAGE:
        m_core->getProjectData(user::ProdatResponseMessage(message).getProjectData());
        break;
    case user::FILE_TRANSFER_MESSAGE:
        onFilePart(message);
        break;
    case user::DBQTEXT_RESPONSE_MESSAGE: {
        user::DbqTextResponseMessage reply(message);
        emit widgetValueUpdate(reply.getTransNumber(), reply.getResponseData());
        qDebug() << QString("Dbq received with trans no: %1, Val: %2")
                        .arg(reply.getTransNumber())
                        .arg(reply.getResponseData(), 0, 'g', 6);
        break;
    }
    default:
        break;
    }
}

void Comm::onAcceptance(msg::Message &message)
{
    user::ConnectionAcceptedMessage accepted(message);
    m_serverVersion = accepted.getServerVersion();
    // The API version must match exactly. Otherwise the link is marked Incompatible and the loss
    // timer is stopped, so no loss is reported for it. acceptanceReceived is emitted in both
    // cases.
    if (accepted.getKavoApiVersion() == OrvikaApi::KAVO_API_VERSION) {
        m_core->initPaths(accepted.getProjectName());
        m_projectName = accepted.getProjectName();
        m_conState = Accepted;
    } else {
        m_conState = Incompatible;
        conTimer.stop();
    }
    emit acceptanceReceived();
}

void Comm::onLoginAnswer(msg::Message &message)
{
    user::UserAuthAcceptMessage answer(message);
    const bool ok = answer.getAuthState();
    if (ok) {
        m_remoteProjectVersion = qint64(answer.getProjectVersion());
        m_userRight = answer.getRights();
        m_userRight2 = answer.getRights2();
        m_roles = answer.getRoles();
        m_clientCfaultBgColor = answer.getClientCfaultBgColor();
        m_clientCfaultTxtColor = answer.getClientCfaultTxtColor();
        m_clientAccDenBgColor = answer.getClientAccDenBgColor();
        m_clientAccDenTxtColor = answer.getClientAccDenTxtColor();
        m_clientCfaultTimeout = answer.getClientCfaultTimeout();
        m_clientAlarmsIcon = answer.getClientAlarmsIcon();
        m_clientReportsIcon = answer.getClientReportsIcon();
        m_clientWebviewIcon = answer.getClientWebviewIcon();
        m_clientAlarmsText = answer.getClientAlarmsText();
        m_clientReportsText = answer.getClientReportsText();
        m_clientWebviewText = answer.getClientWebviewText();
        // Empty captions from the server fall back to translated defaults.
        if (m_clientAlarmsText.isEmpty())
            m_clientAlarmsText = tr("Alarms");
        if (m_clientReportsText.isEmpty())
            m_clientReportsText = tr("Reports");
        if (m_clientWebviewText.isEmpty())
            m_clientWebviewText = tr("Webview");
        m_conState = Authenticated;
        // The loss and keep-alive timers run only after a successful login; a refusal stops the
        // loss timer.
        conTimer.start(m_lossInterval);
        aliveTimer.start();
    } else {
        conTimer.stop();
        m_conState = LoginRefused;
    }
    emit authenticated(ok);
}

void Comm::onTagStates(msg::Message &message)
{
    // Records go from the frame straight into the table; a damaged body is
    // dropped whole.
    const user::TagStateRecords records(message.getBuffer(), message.getBufferSize());
    if (records.isMalformed()) {
        qWarning() << "Damaged tag state message dropped";
        return;
    }
    // Fixed-size records take the copy loop of storeStates; otherwise each record is parsed and
    // written through the callback, which skips out-of-range ids.
    if (const char *fixed = records.fixedRecords()) {
        storeStates(fixed, records.count());
    } else {
        records.readInto([this](quint32 id) -> pEtiketItem_t * {
            if (id >= quint32(TagCount))
                return nullptr;
            markReceived(id);
            return &tagTable[id];
        });
    }
    if (m_core->debugging()) {
        QStringList lines;
        // A second pass only for the debug window: returning nullptr keeps each record from being
        // written again. bus_read_etiket_value also queues every listed id for the next request.
        records.readInto([&](quint32 id) -> pEtiketItem_t * {
            if (id < quint32(TagCount)) {
                QVariant value;
                bus_read_etiket_value(&value, id);
                lines << QString("TagID: %1 , Data: %2").arg(id).arg(value.toString());
            }
            return nullptr; // already stored above
        });
        m_core->debugWinMessage(lines);
    }
}

// Stores records of 8-byte values, one every Stride bytes from p: the table
// takes a whole answer every request cycle, so the loop does little more
// than copy. Only states write to the table, so an entry that no longer reads
// NotYetReceived has its "state received" bit already.
void Comm::storeStates(const char *p, int count)
{
    using Records = user::TagStateRecords;
    pEtiketItem_t *const table = tagTable;
    // One past the last record. Example: count 3 visits p, p + Stride and p + 2 * Stride.
    const char *const end = p + qptrdiff(count) * Records::Stride;
    for (; p != end; p += Records::Stride) {
        const quint32 id = Records::idOf(p);
        if (id >= quint32(TagCount))
            continue;
        // markReceived is called only on an entry's first state, so the check costs one compare
        // for later records.
        if (table[id].RxCount == NotYetReceived)
            markReceived(id);
        Records::readRecord(p, &table[id]);
    }
}

void Comm::onFilePart(msg::Message &message)
{
    user::FileTransferMessage part(message);
    // The response type decides which CoreApp collector gets the part; unknown types are dropped.
    switch (part.getResponseType()) {
    case ProdatResponse:
        m_core->getProjectDataPart(part.getFileData(), part.getCurrentPartNo(), part.getTotalPartCount(),
                                   part.getChecksum());
        break;
    case TagTrendResponse:
        m_core->getTagTrendDataPart(part.getFileData(), part.getCurrentPartNo(), part.getTotalPartCount(),
                                    part.getChecksum(), qint64(part.transNumber()));
        break;
    case FileDataResponse:
        m_core->getFileDataPart(part.getFileData(), part.getCurrentPartNo(), part.getTotalPartCount(),
                                part.getChecksum(), qint64(part.transNumber()));
        break;
    case ComxResponse:
        m_core->getComxDataPart(part.getFileData(), part.getFileName(), part.getCurrentPartNo(),
                                part.getTotalPartCount(), part.getChecksum(), qint64(part.transNumber()));
        break;
    default:
        break;
    }
}

} // namespace station
