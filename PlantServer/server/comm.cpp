/*
 * Connects the server's stations to its tag mirror, drivers, login check, alarms and reporter.
 * Station messages enter at onMessageReceived, which lets only login requests through until a
 * session is logged in, then hands each kind to its handler; answers go back through
 * dispatchServerMessageToTarget. Three shared memory segments link to the drivers: a lock-free tag
 * mirror read slot by slot, a locked command buffer that writes are queued into, and a locked
 * event buffer polled every 500 ms for logged values. Logins wait in a throttle and leave as
 * authRequest signals, whose answers return through onAuthRequestResponse or
 * onAuthRequestUnchecked. Trend, report and text queries go to a ReportManager on its own thread
 * under server transaction numbers, which are mapped back to each station's own number when the
 * answers return.
 */
#include "comm.h"

#include "alarmhandler.h"
#include "builtinserverkey.h"
#include "appsettings.h"
#include "coreapp.h"
#include "smtp/smtp.h"
#include "socket/tlssettings.h"
#include "serverconsole.h"
#include "orvikaapi.h"
#include "rightscheck.h"
#include "srvr/clientacceptor.h"
#include "srvr/clientmanager.h"
#include "srvr/serverprocess.h"
#include "stationfileaccess.h"
#include "tagidcheck.h"
#include "user/acknowledgealarmmessage.h"
#include "user/activealarmsmessage.h"
#include "user/clockupdatemessage.h"
#include "user/registeredalarmsmessage.h"
#include "user/connectionacceptedmessage.h"
#include "componentloader.h"
#include "reportmanager.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagtrendrequestmessage.h"
#include "user/datawriterequestmessage.h"
#include "user/filerequestmessage.h"
#include "user/filetransfermessage.h"
#include "user/msgid.h"
#include "user/tagrequestmessage.h"
#include "user/tagstatemessage.h"
#include "user/userauthacceptmessage.h"
#include "user/userauthrequestmessage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSharedMemory>
#include <QSslSocket>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace plantserver {

using namespace SharedMemoryLayout;
using kavo::mRti::OrvikaApi;
using kavo::mRti::msg::Message;
using kavo::mRti::srvr::ClientManager;
using kavo::mRti::srvr::ServerProcess;
namespace user = kavo::mRti::user;

namespace {

// Create first and attach only when the segment exists. Qt's create() takes
// the segment's lock semaphore over and sets its count again, so a process
// killed while it made that semaphore (count left at 0) cannot hang the start;
// attach() would only wait on it. The server is the segments' one maker (one
// server a machine, leftover drivers killed before this), so no live process
// holds the lock here. A segment smaller than the layout (an older build's) is
// refused: slots past its end would be read and written.
QSharedMemory *openSegment(CoreApp *core, const char *key, int size)
{
    // The segment is found by its key alone, so every process that opens the same key reaches the
    // same memory.
    auto *shm = new QSharedMemory(QLatin1String(key));
    bool ok = shm->create(size, QSharedMemory::ReadWrite);
    if (!ok && shm->error() == QSharedMemory::AlreadyExists)
        ok = shm->attach(QSharedMemory::ReadWrite); // it survived an earlier run: keep what it holds
    // Neither create nor attach worked: the error is logged and the caller gets null, which every
    // later use treats as no segment.
    if (!ok) {
        core->print_debug_message(QStringLiteral("%1: %2").arg(QLatin1String(key), shm->errorString()), DBG_ERROR);
        delete shm;
        return nullptr;
    }
    if (shm->size() < size) {
        core->print_debug_message(QStringLiteral("%1 segment holds %2 bytes, %3 expected: not used")
                                      .arg(QLatin1String(key))
                                      .arg(shm->size())
                                      .arg(size),
                                  DBG_ERROR);
        // Detached before delete so the handle lets go of the segment; a segment larger than the
        // layout passes the test above and is kept.
        shm->detach();
        delete shm;
        return nullptr;
    }
    return shm;
}

// Picks the debug level of an outcome's log line: OK for success, ERROR otherwise.
DebugType outcomeLevel(bool ok)
{
    return ok ? DBG_OK : DBG_ERROR;
}

} // namespace

// Only wires timers and signals here; nothing runs until createSharedMemory, startListening or a
// login starts a timer. The event poll runs every 500 ms and the active-alarm pass every
// ActiveAlarmsPeriodMs, while the login wake and the component rescan fire once each time they are
// started.
Comm::Comm(CoreApp *core)
    : xParent(core)
{
    mHistoricalCheckTimer.setInterval(500);
    connect(&mHistoricalCheckTimer, &QTimer::timeout, this, &Comm::historical_shared_check);
    m_activeAlarmsTimer.setInterval(ActiveAlarmsPeriodMs);
    connect(&m_activeAlarmsTimer, &QTimer::timeout, this, &Comm::checkActiveAlarms);
    m_loginWake.setSingleShot(true);
    m_componentRescan.setSingleShot(true);
    connect(&m_componentRescan, &QTimer::timeout, this, &Comm::rescanComponents);
    connect(&m_loginWake, &QTimer::timeout, this, &Comm::pumpLogins);
    // After each pass the zombie checker reports how many sessions are left; the count goes to the
    // window only when there is one.
    connect(&m_zombieChecker, &kavo::mRti::srvr::ZombieChecker::checked, this, [this](int left) {
        if (xParent->getWin())
            xParent->getWin()->setActiveConnectionsCount(left);
    });
    // Registers itself with the core; the destructor undoes this only while the core still points
    // here.
    if (xParent)
        xParent->setComm(this);
}

Comm::~Comm()
{
    // Order matters: the reporter thread stops first so its answers can no longer reach this
    // object, then the acceptor stops listening and drops its listeners, and last the segments are
    // detached.
    stopReporterThread();
    if (mCliAcceptor) {
        mCliAcceptor->cancelListen();
        // the acceptor outlives us: it must not call back into a dead object
        mCliAcceptor->addFederateConnectedListener(nullptr);
        mCliAcceptor->addAcceptorErrorListener(nullptr);
        mCliAcceptor->addFederateDisconnectedListener(nullptr);
        mCliAcceptor->addMessageReceivedListener(nullptr);
    }
    destroySharedMemory();
    // Another Comm may have registered itself since; only this object's own registration is
    // cleared.
    if (xParent && xParent->getComm() == this)
        xParent->setComm(nullptr);
}

// ---------------------------------------------------------------------------
// Shared memory

void Comm::createSharedMemory()
{
    destroySharedMemory(); // a second Start without Stop gets fresh handles

    // Each segment is opened on its own: one that fails leaves the other two usable, and m_shmIsOk
    // records whether all three are there.
    sharedMemory = openSegment(xParent, TagMirrorKey, TagMirrorSize);
    xParent->print_debug_message(QStringLiteral("%1 sharedMemory->create: %2")
                                     .arg(QLatin1String(TagMirrorKey))
                                     .arg(sharedMemory ? 1 : 0),
                                 outcomeLevel(sharedMemory));

    sharedCmdBuffer = openSegment(xParent, CommandBufferKey, CommandBufferSize);
    xParent->print_debug_message(QStringLiteral("sharedCmdBuffer->create: %1").arg(sharedCmdBuffer ? 1 : 0),
                                 outcomeLevel(sharedCmdBuffer));

    sharedHistoricalBuffer = openSegment(xParent, EventBufferKey, EventBufferSize);
    xParent->print_debug_message(
        QStringLiteral("sharedHistoricalBuffer->create: %1").arg(sharedHistoricalBuffer ? 1 : 0),
        outcomeLevel(sharedHistoricalBuffer));

    m_shmIsOk = sharedMemory && sharedCmdBuffer && sharedHistoricalBuffer;
    // The poll starts even when the event segment is missing; historical_shared_check then returns
    // at once on each tick.
    mHistoricalCheckTimer.start(500);
}

void Comm::destroySharedMemory()
{
    // Nothing is attached: only the poll timer needs stopping, and no line is logged.
    if (!sharedMemory && !sharedCmdBuffer && !sharedHistoricalBuffer) {
        mHistoricalCheckTimer.stop();
        return;
    }
    if (sharedMemory)
        sharedMemory->detach();
    if (sharedHistoricalBuffer)
        sharedHistoricalBuffer->detach();
    // Only the command buffer's detach result is logged; a missing buffer counts as not detached
    // and logs at error level.
    const bool cmdDetached = sharedCmdBuffer && sharedCmdBuffer->detach();
    xParent->print_debug_message(QStringLiteral("sharedCmdBuffer->detached:%1 ").arg(cmdDetached ? 1 : 0),
                                 outcomeLevel(cmdDetached));
    mHistoricalCheckTimer.stop();
    delete sharedMemory;
    delete sharedCmdBuffer;
    delete sharedHistoricalBuffer;
    sharedMemory = nullptr;
    sharedCmdBuffer = nullptr;
    sharedHistoricalBuffer = nullptr;
    // m_shmIsOk goes false along with the handles, so the memory counts as gone until the next
    // createSharedMemory.
    m_shmIsOk = false;
}

int Comm::bus_etiket_init(qint64 id, quint32 type)
{
    // Writes a slot's id and type into the mirror, leaving its value alone; returns the slot size
    // on success and -1 for an invalid id or a missing mirror.
    if (!TagIdCheck::isValidTagId(id) || !sharedMemory || !sharedMemory->data())
        return -1;
    // The mirror is an array of pEtiketItem_t indexed by tag id: id 5 is the sixth slot, 5 *
    // sizeof(pEtiketItem_t) bytes in.
    auto *slot = static_cast<pEtiketItem_t *>(sharedMemory->data()) + id;
    slot->Id = quint32(id);
    slot->Type = type;
    return int(sizeof(pEtiketItem_t));
}

int Comm::bus_read_etiket(pEtiketItem_t *out, qint64 id)
{
    // Copies one mirror slot into out and returns its size, or -1 for a null out, an invalid id or
    // no mirror. No lock is taken, so a copy may hold bytes from two driver writes.
    if (!out || !TagIdCheck::isValidTagId(id) || !sharedMemory || !sharedMemory->data())
        return -1;
    // The mirror is lock-free: the drivers write while we read.
    auto *slot = static_cast<pEtiketItem_t *>(sharedMemory->data()) + id;
    slot->Id = quint32(id);
    std::memcpy(out, slot, sizeof(pEtiketItem_t));
    return int(sizeof(pEtiketItem_t));
}

void Comm::bus_mark_stale(qint64 id)
{
    // Marks a tag's slot stale by setting StaleBit in its Type; the other bits of Type stay as the
    // driver left them.
    if (!TagIdCheck::isValidTagId(id) || !sharedMemory || !sharedMemory->data())
        return;
    auto *slot = static_cast<pEtiketItem_t *>(sharedMemory->data()) + id;
    // atomic: a driver may write the slot at the same time
    __atomic_fetch_or(&slot->Type, pEtiketItem_t::StaleBit, __ATOMIC_RELAXED);
}

int Comm::bus_set_etiket_value(qint64 id, quint32 type, const char *value, int length)
{
    // A valid id is handed to the command buffer and an invalid one is dropped; 0 comes back
    // either way, queued or not.
    if (TagIdCheck::isValidTagId(id))
        shared_buffer_command_add(id, type, value, length);
    return 0;
}

// Puts one command into the first free slot of the shared command buffer under its lock and
// returns whether it got one. A slot is free while its header is not PendingMarker; a queued slot
// keeps that header until a driver takes it.
bool Comm::shared_buffer_command_add(qint64 etiketId, quint64 cmdType, const char *value, int length, QString *why)
{
    // With why given the caller writes the one line itself.
    auto report = [this, why](const QString &text) {
        if (why)
            *why = text;
        else
            xParent->print_debug_message(text, DBG_ERROR);
    };
    // An unknown tag is only logged: the command is still queued.
    if (!xParent->checkEtiketExists(int(etiketId)))
        xParent->print_debug_message(tr("Etiket Id %1 not found").arg(etiketId), DBG_ERROR);
    // A null value is refused the same way as a missing buffer, with the same reason text.
    if (!sharedCmdBuffer || !sharedCmdBuffer->data() || !value) {
        if (why)
            *why = tr("no command buffer");
        return false;
    }
    if (!sharedCmdBuffer->lock()) {
        report(QStringLiteral("2 sharedCmdBuffer->lock() == false"));
        return false;
    }
    auto *entries = static_cast<pCommadSharedRequest_t *>(sharedCmdBuffer->data());
    bool queued = false;
    for (int i = 0; i < NUMBER_OF_COMMAND; ++i) {
        pCommadSharedRequest_t &slot = entries[i];
        if (slot.itemHeader == PendingMarker)
            continue;
        slot.itemHeader = PendingMarker;
        // itemOffset records the slot's own index, so slot 3 carries 3.
        slot.itemOffset = quint64(i);
        slot.etiketId = quint64(etiketId);
        slot.cmdType = cmdType;
        // The copy is clamped to the slot's buffer: a negative length copies nothing, a length
        // past the buffer copies only what fits, and the rest of the buffer stays zero from the
        // memset.
        const int n = qBound(0, length, int(sizeof slot.buffer));
        std::memset(slot.buffer, 0, sizeof slot.buffer);
        std::memcpy(slot.buffer, value, size_t(n));
        queued = true;
        break;
    }
    if (!sharedCmdBuffer->unlock())
        xParent->print_debug_message(QStringLiteral("sharedCmdBuffer->unlock() == false"), DBG_ERROR);
    // A full buffer drops only this command; the pending ones stay for their drivers.
    if (!queued)
        report(QStringLiteral(" i == NUMBER_OF_COMMAND "));
    return queued;
}

// Runs every 500 ms: takes every pending event slot the drivers filled, frees it, and emits
// logTagData for each value that decodes. Slots whose id is past MaxTagId or whose type does not
// decode are freed too and logged as dropped.
void Comm::historical_shared_check()
{
    // When the lock fails this pass is skipped; pending slots stay and are read on the next tick.
    if (!sharedHistoricalBuffer || !sharedHistoricalBuffer->isAttached() || !sharedHistoricalBuffer->lock())
        return;

    QList<TagLog> logs;
    QList<pHistoricalDataItem_t> damaged;
    if (auto *entries = static_cast<pHistoricalDataItem_t *>(sharedHistoricalBuffer->data())) {
        for (int i = 0; i < NUMBER_OF_HISTORICAL; ++i) {
            pHistoricalDataItem_t &slot = entries[i];
            if (slot.itemHeader != PendingMarker)
                continue;
            QVariant value;
            // An id past MaxTagId leaves value invalid, so the slot goes to the damaged list.
            if (slot.etiketId <= quint64(TagIdCheck::MaxTagId))
                CoreApp::get_etiket_value(&value, unsigned(slot.cmdType),
                                          reinterpret_cast<const uchar *>(slot.buffer));
            if (value.isValid()) {
                TagLog log;
                log.tag_id = int(slot.etiketId);
                // Every value is stored as a double, whatever its tag's type.
                log.data_value = value.toDouble();
                log.logtime = slot.EventTime;
                logs.append(log);
            } else {
                // A copy of the slot is kept, so the log lines after unlock do not touch shared
                // memory.
                damaged.append(slot);
            }
            // Clearing the header lets a driver reuse the slot; this happens to kept and dropped
            // slots alike.
            slot.itemHeader = 0;
        }
    }
    sharedHistoricalBuffer->unlock();

    // Outside the lock: the drivers wait for it.
    for (const pHistoricalDataItem_t &slot : qAsConst(damaged))
        xParent->print_debug_message(QStringLiteral("Event slot %1 dropped: tag id %2, type %3")
                                         .arg(slot.itemOffset)
                                         .arg(slot.etiketId)
                                         .arg(slot.cmdType),
                                     DBG_ERROR);
    // The signals also go out after unlock, so their receivers never hold up the drivers.
    for (const TagLog &log : qAsConst(logs))
        emit logTagData(log);
}

// ---------------------------------------------------------------------------
// Stations

void Comm::initialize()
{
    // Sets up the station acceptor: listeners first, then the limits from the settings, then the
    // TLS credentials. Each limit set to 0 or less falls back to its AppSettings default.
    OrvikaApi::initialize();
    mCliAcceptor = OrvikaApi::newClientAcceptor();
    // With no acceptor nothing can listen later: startListening returns false.
    if (!mCliAcceptor)
        return;
    mCliAcceptor->addFederateConnectedListener(this);
    mCliAcceptor->addAcceptorErrorListener(this);
    mCliAcceptor->addFederateDisconnectedListener(this);
    mCliAcceptor->addMessageReceivedListener(this);
    // For example a maxStationFrameLength of 0 gives 1024 * 1024 = 1048576 bytes, while 4096 is
    // used as it stands.
    mCliAcceptor->setMaxFrameLength(AppSettings::data()->maxStationFrameLength > 0
                                        ? AppSettings::data()->maxStationFrameLength
                                        : AppSettings::DefaultMaxStationFrameLength);
    const AppData *settings = AppSettings::data();
    mCliAcceptor->setMaxSessions(settings->maxSessions > 0 ? settings->maxSessions : AppSettings::DefaultMaxSessions);
    mCliAcceptor->setMaxQueuedBytes(settings->maxQueuedBytes > 0 ? settings->maxQueuedBytes
                                                                 : AppSettings::DefaultMaxQueuedBytes);
    mCliAcceptor->setMaxTotalQueuedBytes(settings->maxQueuedBytesTotal > 0 ? settings->maxQueuedBytesTotal
                                                                           : AppSettings::DefaultMaxQueuedBytesTotal);
    // The built-in key is registered before the credentials are loaded, which may name it.
    kavo::core::socket::registerBuiltInServerKey();
    // The project's settings file, owned here through the unique_ptr and closed at the end of
    // initialize.
    const std::unique_ptr<QSettings> tls = AppSettings::openSettings();
    QString why;
    const bool loaded = mCliAcceptor->loadCredentials(*tls, &why);
    if (!loaded)
        xParent->print_debug_message(tr("TLS certificate or key not usable: %1").arg(why), DBG_ERROR);
    using kavo::core::socket::TlsSettings;
    // The warning is printed both when loading failed and when the configured key is the built-in
    // one.
    if (!loaded || TlsSettings::serverPrivateKeyPath(*tls) == TlsSettings::builtInPrivateKeyPath())
        xParent->print_debug_message(
            tr("TLS: this server runs on the shared demonstration key that every copy of the program carries, so "
               "anyone can pose as it. Make a pair of your own (see the README), set %1 and %2 in %3 and give the "
               "stations the certificate as %4.")
                .arg(QLatin1String(TlsSettings::ServerCertificateKey), QLatin1String(TlsSettings::ServerPrivateKeyKey),
                     tls->fileName(), QLatin1String(TlsSettings::PinnedCertificateKey)),
            DBG_ERROR);
}

void Comm::finalize()
{
    OrvikaApi::finalize();
}

bool Comm::startListening()
{
    // Starts the zombie checks and the active-alarm timer, then listens; both timers run even when
    // listening fails or there is no acceptor.
    const int period = AppSettings::data()->zombieCheckPeriod;
    m_zombieChecker.setPeriod(period > 0 ? period : AppSettings::DefaultZombieCheckPeriod);
    m_zombieChecker.start();
    m_activeAlarmsTimer.start();
    // The port is read from the settings each time listening starts.
    return mCliAcceptor && mCliAcceptor->startListen(portNo());
}

void Comm::stopListening()
{
    // Stops the alarm pushes and the listening; the zombie checker keeps running.
    m_activeAlarmsTimer.stop();
    if (mCliAcceptor)
        mCliAcceptor->cancelListen();
}

bool Comm::isListening() const
{
    return mCliAcceptor && mCliAcceptor->isListening();
}

int Comm::portNo() const
{
    // The configured port; listeningPort gives the acceptor's own, or -1 without an acceptor.
    return AppSettings::data()->serverPort;
}

int Comm::listeningPort() const
{
    return mCliAcceptor ? mCliAcceptor->getPort() : -1;
}

qint64 Comm::getTagReadAccess1(int id)
{
    // These four forward to CoreApp's tables of per-tag access rights.
    return CoreApp::getTagReadAccess1(id);
}

qint64 Comm::getTagReadAccess2(int id)
{
    return CoreApp::getTagReadAccess2(id);
}

qint64 Comm::getTagWriteAccess1(int id)
{
    return CoreApp::getTagWriteAccess1(id);
}

qint64 Comm::getTagWriteAccess2(int id)
{
    return CoreApp::getTagWriteAccess2(id);
}

void Comm::onFederateConnected(ServerProcess *federate)
{
    // answers leave at once: a station waits for each one
    if (federate->socket())
        federate->socket()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The IPv6 mapping prefix ::ffff: is taken out, so IPv4 stations are logged with plain IPv4
    // addresses.
    xParent->print_debug_message(tr("SSL connection established with federate: ")
                                     + federate->getRemoteIP().remove(QStringLiteral("::ffff:")),
                                 DBG_INFO);
    // Each new session is told the project name at once, before any login.
    user::ConnectionAcceptedMessage accepted =
        OrvikaApi::connectionAcceptedFor(federate, xParent->params().ProjectName);
    federate->sendMessage(accepted);
}

// Left empty: a session's waiting logins and report targets are looked up by key when their
// answers arrive, and a missing session is found then.
void Comm::onFederateDisconnected(ServerProcess *)
{
}

void Comm::onInitializeMessage(ServerProcess *, Message &)
{
}

void Comm::onAcceptorError(QAbstractSocket::SocketError)
{
}

void Comm::logReceived(ServerProcess *federate, const Message &message)
{
    // The log names a message by its message name, or by "Message <id>" when that name is empty;
    // callers pass the typed message where there is one, so its own toString is used.
    const QString name = message.getName().empty() ? QStringLiteral("Message %1").arg(message.getMsgId())
                                                   : QString::fromStdString(message.getName());
    xParent->print_debug_message(QStringLiteral("%1 from federate  %2  : %3")
                                     .arg(name, federate->getRemoteIP(), QString::fromStdString(message.toString())),
                                 DBG_VERBOSE);
}

void Comm::onMessageReceived(ServerProcess *federate, Message &message)
{
    // Each known id is rebuilt as its typed message from the raw one, logged, and then handled.
    const int id = message.getMsgId();
    // Before login only a login passes.
    if (!federate->getIsFederateAuthOk() && id != user::USER_AUTHREQ_MESSAGE
        && id != user::REPORTER_AUTHREQ_MESSAGE) {
        // A message that arrives before login is logged and otherwise ignored; the session stays
        // open.
        logReceived(federate, message);
        return;
    }
    switch (id) {
    case user::CLOCK_UPDATE_MESSAGE: {
        const user::ClockUpdateMessage clock(message);
        logReceived(federate, clock);
        onClockUpdateMessage(federate, clock);
        break;
    }
    case user::TAG_REQUEST_MESSAGE: {
        const user::TagRequestMessage request(message);
        logReceived(federate, request);
        onTagRequestMessage(federate, request);
        break;
    }
    case user::DATAWRITE_REQUEST_MESSAGE: {
        const user::DataWriteRequestMessage request(message);
        logReceived(federate, request);
        onDataWriteRequestMessage(federate, request);
        break;
    }
    case user::REGISTEREDALARMS_REQUEST_MESSAGE:
        logReceived(federate, message);
        onRegisteredAlarmsRequestMessage(federate);
        break;
    case user::ACK_ALARM_MESSAGE: {
        const user::AcknowledgeAlarmMessage ack(message);
        logReceived(federate, ack);
        onAlarmAcknowlegedMessage(federate, ack);
        break;
    }
    case user::USER_AUTHREQ_MESSAGE: {
        const user::UserAuthRequestMessage request(message);
        logReceived(federate, request); // its text masks the digest
        onUserAuthRequestMessage(federate, request);
        break;
    }
    case user::PRODAT_REQUEST_MESSAGE:
        logReceived(federate, message);
        onProdatRequestMessage(federate);
        break;
    case user::FILE_REQUEST_MESSAGE: {
        const user::FileRequestMessage request(message);
        logReceived(federate, request);
        onFileRequestMessage(federate, request);
        break;
    }
    case user::TAGTREND_REQUEST_MESSAGE: {
        const user::TagTrendRequestMessage request(message);
        logReceived(federate, request);
        onTagTrendRequestMessage(federate, request);
        break;
    }
    case user::REPORT_REQUEST_MESSAGE: {
        const user::ReportRequestMessage request(message);
        logReceived(federate, request);
        onReportRequestMessage(federate, request);
        break;
    }
    case user::DBQTEXT_REQUEST_MESSAGE: {
        const user::DbqTextRequestMessage request(message);
        logReceived(federate, request);
        onDbqTextRequestMessage(federate, request);
        break;
    }
    // Trend and report answers come only from the reporter: a station
    // sending them would answer another station's request.
    case user::TAGTREND_RESPONSE_MESSAGE:
    case user::REPORT_RESPONSE_MESSAGE:
    default:
        logReceived(federate, message);
        break;
    }
}

// Splits content into FileTransferMessage parts and sends them one at a time, processing events
// between parts. Returns false when the session ended before the last part; the parts already sent
// stay sent.
bool Comm::sendFileParts(int sessionKey, const QByteArray &content, int responseType, quint64 transNumber,
                         const QString &fileName)
{
    QList<user::FileTransferMessage> parts =
        user::FileTransferMessage::makeParts(content, FileResponseType(responseType), transNumber, fileName);
    for (user::FileTransferMessage &part : parts) {
        // The session may end while other events run between parts.
        ServerProcess *federate = ClientManager::instance()->getFeder(sessionKey);
        if (!federate)
            return false;
        dispatchServerMessageToTarget(federate, part);
        // Lets the socket write and other events run between parts, which is why the session is
        // looked up again by key on every turn.
        QCoreApplication::processEvents();
    }
    return true;
}

void Comm::onProdatRequestMessage(ServerProcess *federate)
{
    // Sends the project data archive; a missing or empty archive sends nothing, and the station
    // gets no answer.
    const QByteArray *zip = xParent->getProdatZip();
    if (!zip || zip->isEmpty())
        return;
    const QString address = federate->getRemoteIP();
    // The current time in ms serves as the transfer number.
    if (sendFileParts(federate->sessionKey(), *zip, ProdatResponse, quint64(QDateTime::currentMSecsSinceEpoch()),
                      QString()))
        xParent->print_debug_message(tr("Project data sent to federate: %1").arg(address), DBG_INFO);
}

void Comm::onFileRequestMessage(ServerProcess *federate, const user::FileRequestMessage &message, bool rescanned)
{
    // Answers a file request in one of two ways: a name with the req_comx_file_ prefix is looked
    // up in the component loader's table, and any other name must pass StationFileAccess as a file
    // stations use, both as given and after links resolve. Page files are then checked against the
    // user's read rights.
    static const QString comxPrefix = QStringLiteral("req_comx_file_");
    QString name = message.getFileName();
    int type = FileDataResponse;
    if (name.startsWith(comxPrefix)) {
        // Only the loader's own table is searched, so no station text becomes
        // a path: by uid, else by the name older stations send.
        const QString key = name.mid(comxPrefix.size());
        const ComponentLoader *loader = ComponentLoader::instance();
        name = loader->componentFileName(key);
        if (name.isEmpty())
            name = loader->componentFileNameByName(key);
        if (name.isEmpty()) {
            // A station asks once: unanswered, it shows the downloading
            // mark for good.
            if (rescanned)
                xParent->print_debug_message(tr("Component %1 asked for by %2 is not in the components folder")
                                                 .arg(key, federate->getRemoteIP()),
                                             DBG_ERROR);
            else
                awaitComponentRescan(federate, message);
            return;
        }
        // From here on name is the loader's path for a component, so the servable checks below
        // skip it.
        type = ComxResponse;
    }
    const UserData_t user = federate->getUserdat();
    auto refuse = [&](const QString &why) {
        xParent->print_debug_message(
            tr("File request DENIED from %1 --> %2: %3").arg(user.username, message.getFileName(), why), DBG_INFO);
    };
    // Component paths come from the loader; a station's own name must be a
    // kind of file stations use.
    if (type == FileDataResponse && !StationFileAccess::isServable(name)) {
        refuse(tr("not a file stations use"));
        return;
    }
    // Separators are native from here on, for both the file read and the page check.
    name = QDir::toNativeSeparators(name);
    if (type == FileDataResponse) {
        // a link inside the folder names the file it leads to
        const QString root = QFileInfo(xParent->params().m_rootFolder).canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist, which skips this test; the
        // read that follows then decides.
        const QString target = QFileInfo(xParent->params().m_rootFolder + QLatin1Char('/') + name).canonicalFilePath();
        if (!root.isEmpty() && !target.isEmpty() && !StationFileAccess::isServable(QDir(root).relativeFilePath(target))) {
            refuse(tr("not a file stations use"));
            return;
        }
    }
    // An empty result, from an unreadable or empty file, ends the request with no answer.
    const QByteArray data = xParent->getFileData(name, type == FileDataResponse);
    if (data.isEmpty())
        return;
    if (type == FileDataResponse && StationFileAccess::isPageFile(name)) {
        qint64 read1 = 0;
        qint64 read2 = 0;
        // Read rights come from the page itself; a file that does not parse as a page is refused.
        if (!m_fileAccess.pageRights(xParent->params().m_rootFolder, name, data, &read1, &read2)) {
            refuse(tr("not a page file"));
            return;
        }
        if (!RightsCheck::hasRights(read1, read2, user.rights, user.rights2)) {
            refuse(tr("no read right for the page"));
            return;
        }
    }
    const QString address = federate->getRemoteIP();
    // The station gets only the file name, without its folder.
    if (sendFileParts(federate->sessionKey(), data, type, message.transNumber(), QFileInfo(name).fileName()))
        qDebug().noquote() << tr("File data  %1 sent to federate: %2").arg(name, address);
}

// One value per process, shared by every Comm; both start from the class constants.
int Comm::s_componentRescanMs = Comm::ComponentRescanMs;
int Comm::s_uncheckedLoginCloseMs = Comm::UncheckedLoginCloseMs;

void Comm::awaitComponentRescan(ServerProcess *federate, const user::FileRequestMessage &message)
{
    // Parks a component request until the next rescan, with at most MaxUnknownComponentRequests
    // waiting; further requests are dropped with a log line. One timer serves them all, and
    // rescans are spaced at least s_componentRescanMs apart.
    if (m_unknownComponents.size() >= MaxUnknownComponentRequests) {
        xParent->print_debug_message(tr("Component request %1 from %2 dropped: %3 requests wait for the components "
                                        "folder")
                                         .arg(message.getFileName(), federate->getRemoteIP())
                                         .arg(MaxUnknownComponentRequests),
                                     DBG_ERROR);
        return;
    }
    m_unknownComponents.append(PendingComponent{federate->sessionKey(), message.getFileName(), message.transNumber()});
    if (m_componentRescan.isActive())
        return;
    // If there was no rescan yet, since is the full period, so the wait is 0. With a period of,
    // say, 5000 ms and a rescan 1200 ms ago, the timer waits 3800 ms; a rescan longer ago than the
    // period gives 0 through qMax.
    const qint64 since = m_lastComponentRescan.isValid() ? m_lastComponentRescan.elapsed() : s_componentRescanMs;
    m_componentRescan.start(int(qMax<qint64>(0, s_componentRescanMs - since)));
}

void Comm::rescanComponents()
{
    // The time is taken at the start, so the spacing counts from the beginning of this rescan.
    m_lastComponentRescan.start();
    ComponentLoader::instance()->loadAddedComponents();
    // The waiting list is taken out whole, so requests that arrive during the replay start a fresh
    // list.
    const QList<PendingComponent> pending = std::exchange(m_unknownComponents, {});
    for (const PendingComponent &p : pending) {
        // Sessions may end while files go out.
        ServerProcess *federate = ClientManager::instance()->getFeder(p.sessionKey);
        if (!federate)
            continue;
        user::FileRequestMessage request;
        request.setFileName(p.fileName);
        request.setTransNumber(p.transNumber);
        // Replayed with rescanned set to true, so a component that is still missing is logged
        // instead of waiting again.
        onFileRequestMessage(federate, request, true);
    }
}

void Comm::onClockUpdateMessage(ServerProcess *federate, const user::ClockUpdateMessage &)
{
    // Answers with the server's clock in ms since the epoch; the station's own time is not read.
    user::ClockUpdateMessage reply;
    reply.setTime(QDateTime::currentMSecsSinceEpoch());
    reply.setReceiverId(OrvikaApi::SERVER_ID);
    federate->sendMessage(reply);
    // Sets the session's connection check flag, as a successful login also does.
    federate->setConnectionCheck(true);
}

void Comm::checkZombieFederates()
{
    // Runs one pass of the zombie checker now, besides its timed passes.
    m_zombieChecker.check();
}

void Comm::dispatchServerMessageToTarget(ServerProcess *federate, Message &message)
{
    // Every server answer is stamped as sent by the server and addressed to the session's node,
    // then sent and logged at verbose level.
    message.setSenderId(OrvikaApi::SERVER_ID);
    message.setNodeId(federate->getNodeId());
    federate->sendMessage(message);
    const QString name = QString::fromStdString(message.getName());
    xParent->print_debug_message(QStringLiteral("%1 to federate : %2 ").arg(name, federate->getRemoteIP()),
                                 DBG_VERBOSE);
}

void Comm::onTagRequestMessage(ServerProcess *federate, const user::TagRequestMessage &message)
{
    // A malformed request gets no answer at all.
    if (message.isMalformed()) {
        xParent->print_debug_message(
            tr("Malformed tag request from %1 dropped").arg(federate->getRemoteIP()), DBG_ERROR);
        return;
    }
    const QList<int> ids = message.getTagIds();
    // Ids past MaxTagsPerRequest are ignored: a request of 10000 ids is answered only for its
    // first MaxTagsPerRequest.
    const int count = qMin(ids.size(), MaxTagsPerRequest);
    const UserData_t user = federate->getUserdat();

    QList<pEtiketItem_t> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int id = ids.at(i);
        pEtiketItem_t item;
        // An unreadable id still gets a record, so the answer holds one entry per id answered, in
        // request order.
        if (bus_read_etiket(&item, id) < 0) {
            // Nothing to read: filed by the station under an id it ignores.
            item = pEtiketItem_t();
            // An id at or past TagCount keeps its own number in the record; a lower one gets all
            // bits set.
            item.Id = quint32(id) >= quint32(TagIdCheck::TagCount) ? quint32(id) : 0xFFFFFFFFu;
            item.Type = 0xFFFFFFFFu;
            item.RxCount = 0xFFFFFFFFu;
            records.append(item);
            continue;
        }
        qint64 read1 = 0;
        qint64 read2 = 0;
        // Rights are looked up by the id the mirror slot holds.
        CoreApp::getTagReadAccess(int(item.Id), &read1, &read2);
        // Without read rights the record keeps its id and type, while its value bytes, read time
        // and RxCount are blanked.
        if (!RightsCheck::hasRights(read1, read2, user.rights, user.rights2)) {
            item.RxCount = 0xFFFFFFFFu;
            item.ReadTime = 0;
            std::memset(item.buffer, 0, sizeof item.buffer);
        }
        records.append(item);
    }
    user::TagStateMessage answer;
    answer.setTagData(records);
    dispatchServerMessageToTarget(federate, answer);
}

void Comm::onDataWriteRequestMessage(ServerProcess *federate, const user::DataWriteRequestMessage &message)
{
    // The checks run in order: a readable mirror slot, a value of the right size, a tag the server
    // runs, then write rights. The first that fails ends the request, and every failure after the
    // first is logged.
    const int id = message.getTagID();
    pEtiketItem_t slot;
    // outside the mirror, or no mirror: dropped without a word
    if (!TagIdCheck::isValidTagId(id) || bus_read_etiket(&slot, id) < 0)
        return;
    const UserData_t user = federate->getUserdat();
    const QString denied = tr("Write Request DENIED  from %1 --> Etiketid: %2 ").arg(user.username).arg(id);

    if (!message.hasValidValue()) {
        xParent->print_debug_message(denied + tr(": value of %1 bytes, 8 expected").arg(message.getDataSize()),
                                     DBG_ERROR);
        return;
    }
    // A tag the server does not run has no rights to check and no driver.
    if (!xParent->checkEtiketExists(id)) {
        xParent->print_debug_message(denied + tr(": no such tag"), DBG_INFO);
        return;
    }
    // Guests are refused whatever their rights say.
    const bool guest = (user.specialRoles & USER_ROLE_GUEST) != 0;
    if (guest || !RightsCheck::hasRights(getTagWriteAccess1(id), getTagWriteAccess2(id), user.rights, user.rights2)) {
        xParent->print_debug_message(denied, DBG_INFO);
        return;
    }

    QVariant value;
    // The value is decoded with the mirror slot's type for the log text only; the raw bytes are
    // what gets queued.
    CoreApp::get_etiket_value(&value, slot.Type, reinterpret_cast<const uchar *>(message.getData()));
    const QString text = value.toString();
    // A command that never reached the drivers changed nothing: no event row.
    QString why;
    // ValueSize bytes go to the command slot, a size that hasValidValue has already checked above.
    if (!shared_buffer_command_add(id, slot.Type, message.getData(), user::DataWriteRequestMessage::ValueSize,
                                   &why)) {
        xParent->print_debug_message(tr("Write Request from %1 --> Etiketid: %2 , Value :%3 not queued: %4")
                                         .arg(user.username)
                                         .arg(id)
                                         .arg(text, why.trimmed()),
                                     DBG_ERROR);
        return;
    }
    xParent->print_debug_message(
        tr("Write Request from %1 --> Etiketid: %2 , Value :%3").arg(user.username).arg(id).arg(text), DBG_INFO);

    // The event row records who asked for which value, from where and when.
    EventLog event;
    event.tag_id = id;
    event.user_name = user.username;
    event.ip_adr = federate->getRemoteIP();
    event.logtime = QDateTime::currentMSecsSinceEpoch();
    event.event_desc = tr("DataWriteRequest");
    event.state_desc = tr("Tag Value Change Request to :%1").arg(text);
    emit logEventData(event);
}

// ---------------------------------------------------------------------------
// Login

void Comm::onUserAuthRequestMessage(ServerProcess *federate, const user::UserAuthRequestMessage &message)
{
    // Queues a login: its data is kept under a new ticket, the throttle learns of it, and
    // pumpLogins sends whatever may go now. A session the client manager does not know is ignored.
    UserData_t ud;
    ud.username = QString::fromStdString(message.getUserName());
    ud.password = QString::fromStdString(message.getPassWord());
    const int key = ClientManager::instance()->getKey(federate);
    if (key == -1)
        return;
    // Logins of one name from one address are checked one after the other;
    // a failure makes the next wait, longer after each failure.
    const AppData *settings = AppSettings::data();
    // The delays are read from the settings on every login, so a change takes effect with the next
    // one; 0 or less uses the defaults of 500 ms and 30000 ms.
    m_loginThrottle.setDelays(settings->loginDelay > 0 ? settings->loginDelay : AppSettings::DefaultLoginDelay,
                              settings->loginDelayMax > 0 ? settings->loginDelayMax
                                                          : AppSettings::DefaultLoginDelayMax);
    const QString address = federate->getRemoteIP().remove(QStringLiteral("::ffff:"));
    // Tickets only grow, so each waiting login has its own key in m_waitingLogins.
    const int ticket = ++m_lastLoginTicket;
    m_waitingLogins.insert(ticket, PendingLogin{ud, key, address});
    m_loginThrottle.arrive(ud.username, address, ticket, QDateTime::currentMSecsSinceEpoch());
    pumpLogins();
}

void Comm::pumpLogins()
{
    // Takes every step the throttle has ready now. A Held step only logs its delay; any other step
    // sends authRequest, unless its session has left, in which case the throttle hears of a
    // Dropped outcome. A drop may free the next login of the same pair, so the loop asks again;
    // without drops it arms the wake timer for the throttle's next time and returns.
    for (;;) {
        qint64 wake = -1;
        const QList<LoginThrottle::Step> steps = m_loginThrottle.next(QDateTime::currentMSecsSinceEpoch(), &wake);
        bool dropped = false;
        for (const LoginThrottle::Step &step : steps) {
            if (step.kind == LoginThrottle::Step::Held) {
                xParent->print_debug_message(tr("Login of %1 from %2 delayed %3 ms after failed logins")
                                                 .arg(step.user, step.address)
                                                 .arg(step.delayMs),
                                             DBG_INFO);
                continue;
            }
            // take removes the login from the waiting table whatever happens next.
            const PendingLogin login = m_waitingLogins.take(step.ticket);
            if (!ClientManager::instance()->getFeder(login.sessionKey)) {
                // its station left while it waited: nothing to check
                m_loginThrottle.finished(step.user, step.address, LoginThrottle::Outcome::Dropped,
                                         QDateTime::currentMSecsSinceEpoch());
                dropped = true;
                continue;
            }
            // Kept by session and name until the answer arrives, together with the address the
            // throttle needs then.
            m_loginsInCheck.insert(qMakePair(login.sessionKey, login.user.username), login.address);
            emit authRequest(login.user, login.sessionKey);
        }
        if (!dropped) {
            if (wake >= 0)
                m_loginWake.start(int(qMin<qint64>(wake, std::numeric_limits<int>::max())));
            return;
        }
    }
}

void Comm::endLoginCheck(int sessionKey, const QString &userName, LoginThrottle::Outcome outcome)
{
    // The pair's next login may go now (after a success) or after its wait.
    const auto checked = m_loginsInCheck.find(qMakePair(sessionKey, userName));
    // With no entry, this login was already finished, so nothing counts twice.
    if (checked == m_loginsInCheck.end())
        return;
    const QString pairAddress = checked.value();
    m_loginsInCheck.erase(checked);
    m_loginThrottle.finished(userName, pairAddress, outcome, QDateTime::currentMSecsSinceEpoch());
    // Deferred through the event loop, so the next login is not sent from inside this answer's
    // handler.
    QTimer::singleShot(0, this, &Comm::pumpLogins);
}

void Comm::onAuthRequestUnchecked(UserData_t ud, int sessionKey)
{
    // Not a failure: nothing counts against the name and address.
    endLoginCheck(sessionKey, ud.username, LoginThrottle::Outcome::Dropped);
    ServerProcess *federate = ClientManager::instance()->getFeder(sessionKey);
    // A station that is already gone or closing needs no close.
    if (!federate || federate->isClosed())
        return;
    const QString address = federate->getRemoteIP().remove(QStringLiteral("::ffff:"));
    xParent->print_debug_message(
        tr("Login of %1 from %2 not checked: the project database is not reachable; closing the connection")
            .arg(ud.username, address),
        DBG_ERROR);
    // A refusal would read as a wrong password and the station would stop
    // trying; a closed connection reads as a lost server. The timer goes
    // with the session when the station leaves first.
    QTimer::singleShot(s_uncheckedLoginCloseMs, federate, [federate] { federate->disconnectFromHost(); });
}

void Comm::onAuthRequestResponse(bool ok, UserData_t ud, int sessionKey)
{
    // A station that left meanwhile stays in the table until the zombie check:
    // it gets nothing and nothing is logged.
    endLoginCheck(sessionKey, ud.username,
                  ok ? LoginThrottle::Outcome::Success : LoginThrottle::Outcome::Failure);
    ServerProcess *federate = ClientManager::instance()->getFeder(sessionKey);
    // Only a session that is still connected gets the answer, the event row and the count.
    if (!federate || federate->isClosed() || !federate->socket()
        || federate->socket()->state() != QAbstractSocket::ConnectedState)
        return;
    const QString address = federate->getRemoteIP().remove(QStringLiteral("::ffff:"));
    EventLog event;
    event.event_desc = tr("UserAuthentication");
    event.tag_id = -1;
    event.ip_adr = address;
    event.user_name = ud.username;
    event.logtime = QDateTime::currentMSecsSinceEpoch();

    // A refusal carries nothing of the record: rights and roles stay 0.
    user::UserAuthAcceptMessage answer;
    if (ok) {
        // Marks the session as logged in, which opens the gate in onMessageReceived to all its
        // other requests.
        federate->setIsFederateAuthOk(true);
        federate->setConnectionCheck(true);
        ud.password.clear(); // the session keeps no digest
        federate->setUserdat(ud);
        answer.setAuthState(true);
        answer.setRights(ud.rights);
        answer.setRights2(ud.rights2);
        answer.setRoles(ud.specialRoles);
        event.state_desc = tr("User Authenticated");
        if (xParent->getWin())
            xParent->getWin()->setActiveConnectionsCount(ClientManager::instance()->connectionCount());
        // A success resets the session's failure count.
        federate->setFailedLogins(0);
    } else {
        answer.setAuthState(false);
        answer.setRights(0);
        answer.setRights2(0);
        event.state_desc = tr("User Rejected");
        // Each refusal raises the session's count, which is checked against the limit below.
        federate->setFailedLogins(federate->failedLogins() + 1);
    }
    emit logEventData(event);
    xParent->print_debug_message(tr("Federate : %1 %2 %3")
                                     .arg(ud.username, address, ok ? tr("authenticated") : tr("rejected")),
                                 DBG_INFO);

    // The project's display settings go with every answer, accepted or refused.
    const ServerParameters p = xParent->params();
    answer.setReceiverId(OrvikaApi::SERVER_ID);
    answer.setProjectVersion(p.ProjectVersion);
    answer.setClientCfaultBgColor(p.m_clientCfaultBgColor);
    answer.setClientCfaultTxtColor(p.m_clientCfaultTxtColor);
    answer.setClientAccDenBgColor(p.m_clientAccDenBgColor);
    answer.setClientAccDenTxtColor(p.m_clientAccDenTxtColor);
    answer.setClientCfaultTimeout(p.m_clientCfaultTimeout);
    answer.setClientReportsIcon(p.m_clientReportsIcon);
    answer.setClientReportsText(p.m_clientReportsText);
    answer.setClientWebviewIcon(p.m_clientWebviewIcon);
    answer.setClientWebviewText(p.m_clientWebviewText);
    answer.setClientAlarmsIcon(p.m_clientAlarmsIcon);
    answer.setClientAlarmsText(p.m_clientAlarmsText);
    federate->sendMessage(answer);

    // With the default of 10, the tenth refused login of a session closes it; a success in between
    // starts the count again.
    const int allowed = AppSettings::data()->loginFailuresPerSession > 0
        ? AppSettings::data()->loginFailuresPerSession
        : AppSettings::DefaultLoginFailuresPerSession;
    if (!ok && federate->failedLogins() >= allowed) {
        xParent->print_debug_message(tr("Federate : %1 %2 closed after %3 failed logins")
                                         .arg(ud.username, address)
                                         .arg(federate->failedLogins()),
                                     DBG_INFO);
        // after the refusal went out; the session ends when the station is gone
        federate->disconnectFromHost();
    }
}

// ---------------------------------------------------------------------------
// Alarm requests

bool Comm::mayReadAlarm(const UserData_t &user, qint64 read1, qint64 read2)
{
    // An alarm is readable when the user's rights match its own read-right pair, the same test
    // used for tags.
    return RightsCheck::hasRights(read1, read2, user.rights, user.rights2);
}

void Comm::onRegisteredAlarmsRequestMessage(ServerProcess *federate)
{
    // only the alarms the user may read
    const UserData_t ud = federate->getUserdat();
    // Filtered on a copy, so the handler's own list is untouched.
    QList<pAlarmItem_t> readable = AlarmHandler::instance()->definedAlarmList();
    readable.erase(std::remove_if(readable.begin(), readable.end(),
                                  [&ud](const pAlarmItem_t &a) { return !mayReadAlarm(ud, a.readRight1, a.readRight2); }),
                   readable.end());
    // The message takes pointers; they point into readable, which lives until the answer is sent.
    QList<pAlarmItem_t *> list;
    list.reserve(readable.size());
    for (pAlarmItem_t &a : readable)
        list.append(&a);
    user::RegisteredAlarmsMessage answer;
    answer.setAlarmData(list);
    dispatchServerMessageToTarget(federate, answer);
}

void Comm::onAlarmAcknowlegedMessage(ServerProcess *federate, const user::AcknowledgeAlarmMessage &message)
{
    AlarmHandler *handler = AlarmHandler::instance();
    const int alarmId = message.getAlarmID();
    const UserData_t ud = federate->getUserdat();
    // guests acknowledge nothing, as they write nothing; others only what they may read
    pAlarmItem_t alarm;
    // An unknown alarm id is ignored without a log line.
    if (!handler->alarmWithID(alarmId, &alarm))
        return;
    if ((ud.specialRoles & USER_ROLE_GUEST) != 0 || !mayReadAlarm(ud, alarm.readRight1, alarm.readRight2)) {
        xParent->print_debug_message(
            tr("Alarm Acknowledgement DENIED from %1 --> Alarm id: %2").arg(ud.username).arg(alarmId), DBG_INFO);
        return;
    }
    // A second acknowledgement changes nothing and logs no second event.
    if (handler->getAlarmState(alarmId) == ALRM_STATE_ACKNOWLEDGED)
        return;
    handler->setAlarmAckowledged(alarmId, ud.username, QString::fromStdString(message.getAckMessage()));
    EventLog event;
    event.event_desc = tr("AlarmAcknowlege");
    event.state_desc = tr("Alarm id %1 Acknowledged").arg(alarmId);
    event.ip_adr = federate->getRemoteIP();
    event.tag_id = -1;
    event.user_name = ud.username;
    event.logtime = QDateTime::currentMSecsSinceEpoch();
    emit logEventData(event);
}

// ---------------------------------------------------------------------------
// Active alarms and alarm mail

void Comm::checkActiveAlarms()
{
    // Runs each ActiveAlarmsPeriodMs. For each user it collects the active instances of alarms the
    // user subscribes to, mails those that are due and not yet mailed to users who take mail, and
    // sends each of the user's logged-in sessions the part that session may read. Instances are
    // marked as mailed only after the last user's turn, so every subscriber of an instance gets
    // its mail in the same pass.
    AlarmHandler *handler = AlarmHandler::instance();
    const QList<UserData_t *> users = xParent->userList();
    const QList<AlarmLog> active = handler->activeAlarmList(-1);
    // 64-bit: a delay of days in milliseconds does not fit 32 bits
    const qint64 delayMs = qint64(AppSettings::data()->SMTP_mailDelay) * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QSet<int> mailed; // instances whose mail pass ran in this check

    for (int u = 0; u < users.size(); ++u) {
        UserData_t *ud = users.at(u);
        const bool lastUser = u == users.size() - 1;
        QList<AlarmLog> own;
        for (const AlarmLog &instance : active) {
            const bool subscribed = handler->userIsSubscribedForAlarm(ud->user_id, instance.alarm_id);
            if (subscribed)
                own.append(instance);
            // an acknowledged instance keeps its beginning for the due test
            const qint64 raised = instance.raisedTime >= 0 ? instance.raisedTime : instance.trigertime;
            // The test is strict: an instance raised exactly delayMs ago waits for the next pass.
            const bool due = raised + delayMs < now;
            // An instance that is mailed or not yet due still goes into own above, and so into the
            // session lists.
            if (instance.mailSent || !due)
                continue;
            if (ud->mailNotifications && subscribed) {
                AlarmLog copy = instance;
                // sendMail gets a copy, so the active list stays as the handler gave it.
                sendMail(&copy, ud);
            }
            // Recorded only on the last user's turn, after every user has been seen; with no users
            // at all nothing is marked.
            if (lastUser)
                mailed.insert(instance.alarm_id);
        }
        // Only this user's logged-in sessions get the active list.
        QList<ServerProcess *> sessions = ClientManager::instance()->getFedersForUid(ud->user_id);
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                      [](ServerProcess *s) { return !s->getIsFederateAuthOk(); }),
                       sessions.end());
        if (sessions.isEmpty())
            continue;
        for (ServerProcess *federate : sessions) {
            // a subscription does not grant reading: the session's rights decide,
            // as for the alarm list and acknowledgements
            const UserData_t sessionUser = federate->getUserdat();
            QList<AlarmLog *> pointers;
            // The pointers point into own, which outlives the message built from them.
            for (AlarmLog &a : own) {
                pAlarmItem_t alarm;
                if (handler->alarmWithID(a.alarm_id, &alarm)
                    && mayReadAlarm(sessionUser, alarm.readRight1, alarm.readRight2))
                    pointers.append(&a);
            }
            user::ActiveAlarmsMessage message;
            message.setAlarmData(pointers);
            dispatchServerMessageToTarget(federate, message);
        }
    }
    // Marked by alarm id, the key that setMailSent takes.
    for (int alarmId : qAsConst(mailed))
        handler->setMailSent(alarmId, true);
}

namespace {

// The placeholder address new users get from the user manager.
const QString PlaceholderMail = QStringLiteral("user@example.com");
// Day, month, year and a 24-hour time, in local time as fromMSecsSinceEpoch gives it.
const QString TimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

QString localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(TimeFormat);
}

} // namespace

QString Comm::alarmMailBody(const pAlarmItem_t &alarm, qint64 raisedTime, qint64 now, const QString &tagName,
                            const QString &station, const QString &channelName)
{
    // Builds the alarm mail's HTML. Every text taken from the alarm, tag or channel is
    // HTML-escaped, so it shows as text in the mail.
    auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    // Six significant digits: 12.3456789 shows as 12.3457 and 1234567 as 1.23457e+06.
    auto num = [](double v) { return QString::number(v, 'g', 6); };
    QString condition;
    // comp_type 0 to 4 picks the condition text; any other value leaves the reason sentence ending
    // after "is".
    switch (alarm.comp_type) {
    case 0: condition = tr(" equal to %1").arg(num(alarm.limitVal)); break;
    case 1: condition = tr(" greater than %1").arg(num(alarm.limitVal)); break;
    case 2: condition = tr(" smaller than %1").arg(num(alarm.limitVal)); break;
    case 3: condition = tr(" between  %1 and %2").arg(num(alarm.checkVal1), num(alarm.checkVal2)); break;
    case 4: condition = tr(" out of  %1 and %2 range").arg(num(alarm.checkVal1), num(alarm.checkVal2)); break;
    default: break;
    }
    // Lines end with CRLF, as mail bodies use.
    const QString nl = QStringLiteral("\r\n");
    const QString blue = QStringLiteral("<span style=\"color: #0000ff;\"><strong>%1</strong></span>");
    QString b;
    b += nl + QStringLiteral("<h1><img src=\"https://upload.wikimedia.org/wikipedia/commons/thumb/7/74/"
                             "Ambox_warning_yellow.svg/32px-Ambox_warning_yellow.svg.png\" alt=\"\" width=\"32\" "
                             "height=\"32\" />&nbsp;%1</h1>")
                  .arg(tr("Warning! "));
    b += nl + QStringLiteral("<h3><span style=\"color: #ff0000;\"><strong><span style=\"color: #000000;\">%1"
                             "</span></strong></span></h3>")
                  .arg(tr("Alarm %1 / %2 has occured.").arg(esc(alarm.alarm_class), esc(alarm.alarm_name)));
    b += nl + QStringLiteral("<p>%1</p>").arg(blue.arg(tr("Description:")));
    b += nl + QStringLiteral("<p>%1<br /><br /><br />%2</p>")
                  .arg(esc(alarm.alarm_desc), blue.arg(tr("Event Trigger Time:")));
    b += nl + QStringLiteral("<p>%1<br /><br /><br />%2</p>")
                  .arg(localTime(raisedTime), blue.arg(tr("Mail Notification Time:")));
    b += nl + QStringLiteral("<p>%1<br /><br /><br />%2<span style=\"color: #0000ff;\"></span></p>")
                  .arg(localTime(now), blue.arg(tr("Alarm Reason:")));
    b += nl + QStringLiteral("<p>%1<br /><br /></p>")
                  .arg(tr("Tag '%1' with tagID ' %2 ' is %3").arg(esc(tagName)).arg(alarm.tagID).arg(condition));
    b += nl + QStringLiteral("<p>%1<span style=\"color: #0000ff;\"></span></p>").arg(blue.arg(tr("Alarm Location:")));
    b += nl + QStringLiteral("<p>%1&nbsp;' %2&nbsp;'</p>").arg(tr("Station name:"), esc(station));
    b += nl + QStringLiteral("<p>%1&nbsp;' %2 '</p>").arg(tr("Channel name:"), esc(channelName));
    b += nl + QStringLiteral("<p>&nbsp;</p>");
    b += nl + QStringLiteral("<p><br /><em>%1</em></p>")
                  .arg(tr("Please take necessary measures or call staff in charge immediately. "));
    for (int i = 0; i < 3; ++i)
        b += nl + QStringLiteral("<p>&nbsp;</p>");
    b += nl + QStringLiteral("<p style=\"text-align: center;\">%1&nbsp;&nbsp;</p>")
                  .arg(tr("This message is sent to you by Halvoren SCADA Server "));
    b += nl + QStringLiteral("<p><img style=\"display: block; margin-left: auto; margin-right: auto;\" "
                             "src=\"https://www.halvoren.example/logo.png\" alt=\"\" width=\"270\" height=\"62\" /></p>");
    return b;
}

void Comm::sendMail(AlarmLog *alog, UserData_t *ud)
{
    // Mails one alarm to one user. Nothing is sent when the settings have no mail host or mail
    // user, when the user has no real address, or when the handler does not know the alarm id.
    const AppData *settings = AppSettings::data();
    if (settings->SMTP_host.isEmpty() || settings->SMTP_user.isEmpty())
        return;
    const QString address = ud->email.trimmed();
    // The address is trimmed first, and the user manager's placeholder counts as no address.
    if (address.isEmpty() || address == PlaceholderMail)
        return;
    pAlarmItem_t alarm;
    if (!AlarmHandler::instance()->alarmWithID(alog->alarm_id, &alarm))
        return;
    // A tag missing from the hash gives a default-built pEtiketDef_t, so the mail still goes out,
    // with that record's fields.
    const pEtiketDef_t tag = CoreApp::etiketHashList().value(alarm.tagID);
    const QString station = xParent->getKanalWithID(tag.Kanal_Id).Station;
    // The same start time that the due test in checkActiveAlarms uses.
    const qint64 raised = alog->raisedTime >= 0 ? alog->raisedTime : alog->trigertime;
    const QString body = alarmMailBody(alarm, raised, QDateTime::currentMSecsSinceEpoch(), tag.Name, station,
                                       tag.KanalName);

    // released by itself when its dialogue ends
    auto *smtp = new Smtp(settings->SMTP_user, settings->SMTP_pwd, settings->SMTP_host, settings->SMTP_port, 30000);
    // Certificate authorities to accept besides the system's, from the settings.
    smtp->setCaFile(settings->SMTP_caFile);
    const QString userName = ud->username;
    // The name and address are captured by value, so the result line needs nothing from the user
    // record later.
    connect(smtp, &Smtp::status, this, [this, userName, address](Smtp *client) {
        if (client->isSent())
            xParent->print_debug_message(tr("Alarm mail sent to %1 <%2>").arg(userName, address), DBG_INFO);
        else
            xParent->print_debug_message(
                tr("Alarm mail to %1 <%2> not sent: %3").arg(userName, address, client->errorString()), DBG_ERROR);
    });
    smtp->sendMail(settings->SMTP_sender, address, tr("Alarm State : %1").arg(alarm.alarm_name), body);
}

} // namespace plantserver

namespace plantserver {

// ---------------------------------------------------------------------------
// Reporter and report routing

void Comm::createReporterThread()
{
    // At most one reporter: a second call while one runs does nothing.
    if (m_reportManager)
        return;
    // Registered so Message and UserData_t can cross to the reporter thread in queued signals.
    qRegisterMetaType<kavo::mRti::msg::Message>("kavo::mRti::msg::Message");
    qRegisterMetaType<UserData_t>("UserData_t");
    const AppData *settings = AppSettings::data();
    auto *manager = new ReportManager;
    manager->setDbParameters(settings->loginData);
    manager->setMaxReportLength(settings->maxReportLength > 0 ? settings->maxReportLength
                                                              : AppSettings::DefaultMaxReportLength);
    manager->setMaxReportRows(settings->maxReportRows);
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("reporter"));
    // Moved before anything is sent to it, so signals from this thread to its slots are queued
    // into the reporter thread.
    manager->moveToThread(thread);
    // direct: the GUI thread may be waiting for the thread to end
    connect(manager, &ReportManager::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(manager, &ReportManager::sendMessage, this, &Comm::onSendMessage);
    connect(this, &Comm::processMessage, manager, &ReportManager::onProcessMessage);
    CoreApp *core = xParent;
    connect(manager, &ReportManager::databaseLost, this, [core] { core->databaseLost(QStringLiteral("reporter")); });
    connect(manager, &ReportManager::databaseBack, this,
            [core](qint64 dropped) { core->databaseBack(QStringLiteral("reporter"), dropped); });
    thread->start(QThread::InheritPriority);
    // The connection is opened in the thread that uses it.
    QMetaObject::invokeMethod(manager, &ReportManager::init, Qt::QueuedConnection);
    m_reportManager = manager;
    m_reportThread = thread;
}

bool Comm::stopReporterThread(QDeadlineTimer deadline)
{
    // Returns true when no reporter runs or when it ended before the deadline.
    if (!m_reportManager)
        return true;
    // Both directions are cut first: after this no answer reaches this object and no new request
    // reaches the manager.
    disconnect(m_reportManager, nullptr, this, nullptr);
    disconnect(this, nullptr, m_reportManager, nullptr);
    // Deleted in its own thread, where its connection was opened: a thread
    // that ends runs the deletions posted to it.
    m_reportManager->deleteLater();
    m_reportThread->quit();
    QThread *thread = m_reportThread;
    m_reportManager = nullptr;
    m_reportThread = nullptr;
    if (!thread->wait(deadline)) {
        // stuck in a query: never deleted under it
        xParent->print_debug_message(tr("The reporter did not end in time: its last request is left"), DBG_ERROR);
        return false;
    }
    // Deleted only after it has ended.
    delete thread;
    return true;
}

qint64 Comm::addReportTarget(ServerProcess *federate, qint64 stationTransNo)
{
    // Gives a request a server-wide transaction number and records which session and station
    // number it belongs to; returns -1 when the session is unknown. Server numbers only grow, so
    // two stations that both use number 7 get separate entries.
    const int key = ClientManager::instance()->getKey(federate);
    if (key == -1)
        return -1;
    const qint64 transNo = ++m_lastReportTransNo;
    reportTargetlist.addFederate(key, transNo, stationTransNo);
    return transNo;
}

ServerProcess *Comm::reportTarget(int i) const
{
    // Returns entry i's session, or null when it is gone, closing or no longer connected; the
    // entry itself stays.
    ServerProcess *federate = ClientManager::instance()->getFeder(reportTargetlist.seskeys.at(i));
    if (!federate || federate->isClosed() || !federate->socket()
        || federate->socket()->state() != QAbstractSocket::ConnectedState)
        return nullptr;
    return federate;
}

bool Comm::mayWaitForReporter(ServerProcess *federate, const QString &what)
{
    // One reporter thread serves every station: a session's requests wait in
    // one line with everybody else's, so each session gets a bounded share.
    const int key = ClientManager::instance()->getKey(federate);
    // With the default of 16, a session that still has 16 trend or report requests listed is
    // refused; text queries never count, as they are not in m_heavyRequests.
    const int cap = AppSettings::data()->maxWaitingRequests;
    int waiting = 0;
    for (int i = 0; i < reportTargetlist.size(); ++i)
        waiting += reportTargetlist.seskeys.at(i) == key && m_heavyRequests.contains(reportTargetlist.transNos.at(i));
    if (waiting < cap)
        return true;
    xParent->print_debug_message(tr("%1 request from %2 refused: %3 requests of this session are still waiting")
                                     .arg(what, federate->getUserdat().username)
                                     .arg(waiting),
                                 DBG_ERROR);
    return false;
}

void Comm::onTagTrendRequestMessage(ServerProcess *federate, const user::TagTrendRequestMessage &message)
{
    // every id costs a query over its days: a request of thousands holds
    // every other station's trends, reports and values behind it
    const int ids = message.getQueryData().tagfilter.itemIdList.size();
    const int maxIds = AppSettings::data()->maxTrendIds;
    // A request with more ids than maxTrendIds is refused whole, not cut down.
    if (ids > maxIds) {
        xParent->print_debug_message(tr("Trend request from %1 refused: %2 tags, at most %3")
                                         .arg(federate->getUserdat().username)
                                         .arg(ids)
                                         .arg(maxIds),
                                     DBG_ERROR);
        return;
    }
    if (!mayWaitForReporter(federate, tr("Trend")))
        return;
    // The limits are checked before the target entry is made, so a refused request leaves nothing
    // behind.
    const qint64 transNo = addReportTarget(federate, message.getTransNumber());
    if (transNo < 0)
        return;
    // Counted as heavy until its answer, or the last part of its answer, takes it out.
    m_heavyRequests.insert(transNo);
    user::TagTrendRequestMessage forwarded(message);
    // The reporter sees the server's number; the station's own number goes back in when the answer
    // returns.
    forwarded.setTransNumber(transNo);
    // Serialized again so the new number is in the bytes the raw Message carries.
    forwarded.writeMessage();
    emit processMessage(Message(forwarded), federate->getUserdat());
}

void Comm::onReportRequestMessage(ServerProcess *federate, const user::ReportRequestMessage &message)
{
    const UserData_t ud = federate->getUserdat();
    // Only users with the reports or admin role may ask for reports.
    if ((ud.specialRoles & (USER_ROLE_REPORTS | USER_ROLE_ADMIN)) == 0) {
        xParent->print_debug_message(tr("Report Request DENIED from %1").arg(ud.username), DBG_INFO);
        return;
    }
    if (!mayWaitForReporter(federate, tr("Report")))
        return;
    const qint64 transNo = addReportTarget(federate, qint64(message.transNumber()));
    if (transNo < 0)
        return;
    m_heavyRequests.insert(transNo);
    user::ReportRequestMessage forwarded(message);
    forwarded.setTransNumber(quint64(transNo));
    forwarded.writeMessage();
    emit processMessage(Message(forwarded), ud);

    EventLog event;
    event.tag_id = -1;
    event.user_name = ud.username;
    event.ip_adr = federate->getRemoteIP();
    event.logtime = QDateTime::currentMSecsSinceEpoch();
    event.event_desc = tr("ReportRequest");
    event.state_desc = tr("Report Data Requested");
    emit logEventData(event);
}

void Comm::onDbqTextRequestMessage(ServerProcess *federate, const user::DbqTextRequestMessage &message)
{
    // Text queries skip the heavy count and its cap but still wait in the one reporter line.
    const qint64 transNo = addReportTarget(federate, message.transNumber());
    if (transNo < 0)
        return;
    // arg fills the lowest markers in turn, so %6 takes the address.
    qDebug().noquote() << tr("DBQ text request received with trans no: %1, %2  from %6")
                              .arg(message.transNumber())
                              .arg(message.getRequest().toString())
                              .arg(federate->getRemoteIP());
    user::DbqTextRequestMessage forwarded(message);
    forwarded.setTransNumber(transNo);
    forwarded.writeMessage();
    emit processMessage(Message(forwarded), federate->getUserdat());
}

void Comm::onSendMessage(Message message)
{
    // Runs in this thread for each answer the reporter sends; other message ids are ignored.
    switch (message.getMsgId()) {
    case user::FILE_TRANSFER_MESSAGE: {
        user::FileTransferMessage answer(message);
        onFileTransferMessage(answer);
        break;
    }
    case user::DBQTEXT_RESPONSE_MESSAGE: {
        user::DbqTextResponseMessage answer(message);
        onDbqTextResponseMessage(answer);
        break;
    }
    case user::REPORT_RESPONSE_MESSAGE: {
        user::ReportResponseMessage answer(message);
        onReportResponseMessage(answer);
        break;
    }
    default:
        break;
    }
}

void Comm::onFileTransferMessage(user::FileTransferMessage &message)
{
    // The entry is found by the server's number; the answer leaves under the station's own number.
    const int i = reportTargetlist.indexOf(qint64(message.transNumber()));
    if (i < 0)
        return;
    const qint64 transNo = reportTargetlist.transNos.at(i);
    const qint64 stationTransNo = reportTargetlist.stationTransNos.at(i);
    ServerProcess *federate = reportTarget(i);
    // Every part finds the entry; it goes with the last one.
    if (message.getCurrentPartNo() >= message.getTotalPartCount() - 1) {
        reportTargetlist.removeFederate(transNo);
        m_heavyRequests.remove(transNo);
    }
    // The entry is removed even when the session has left.
    if (!federate)
        return;
    message.setTransNumber(quint64(stationTransNo));
    dispatchServerMessageToTarget(federate, message);
    qDebug().noquote() << tr("File transfer message sent to federate with transNo %1").arg(stationTransNo);
}

ServerProcess *Comm::takeReportTarget(qint64 transNo, qint64 *stationTransNo)
{
    // Takes the entry for a one-piece answer: returns its session, or null when that is gone, and
    // removes the entry either way.
    const int i = reportTargetlist.indexOf(transNo);
    if (i < 0)
        return nullptr;
    *stationTransNo = reportTargetlist.stationTransNos.at(i);
    ServerProcess *federate = reportTarget(i);
    reportTargetlist.removeFederate(transNo);
    m_heavyRequests.remove(transNo);
    return federate;
}

void Comm::onReportResponseMessage(user::ReportResponseMessage &message)
{
    qint64 stationTransNo = 0;
    // The answer goes back only to a session that is still connected.
    ServerProcess *federate = takeReportTarget(qint64(message.transNumber()), &stationTransNo);
    if (!federate)
        return;
    message.setTransNumber(quint64(stationTransNo));
    dispatchServerMessageToTarget(federate, message);
}

void Comm::onDbqTextResponseMessage(user::DbqTextResponseMessage &message)
{
    qint64 stationTransNo = 0;
    ServerProcess *federate = takeReportTarget(message.getTransNumber(), &stationTransNo);
    if (!federate)
        return;
    message.setTransNumber(stationTransNo);
    dispatchServerMessageToTarget(federate, message);
    // The numeric answer is logged with six significant digits.
    xParent->print_debug_message(tr("DBQ text sent with trans no: %1, val: %2")
                                     .arg(stationTransNo)
                                     .arg(QString::number(message.getResponseData(), 'g', 6)),
                                 DBG_VERBOSE);
}

} // namespace plantserver
