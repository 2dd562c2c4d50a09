/*
 * Runs an in-process plant server on loopback for station tests. start creates a ClientAcceptor
 * and registers this object as its connect, disconnect, message and error listener, so all traffic
 * arrives through the on... callbacks. Each incoming frame is appended to received before anything
 * else, then answered from the public answer fields unless silent is set. Data writes update the
 * tags table, so later tag requests return the written values. stop cancels listening, drops the
 * sessions and flushes deferred deletions, and the destructor calls it.
 */
#include "fakeplantserver.h"

#include "builtinserverkey.h"

#include "msg/message.h"
#include "orvikaapi.h"
#include "srvr/clientacceptor.h"
#include "srvr/serverprocess.h"
#include "user/connectionacceptedmessage.h"
#include "user/datawriterequestmessage.h"
#include "user/filerequestmessage.h"
#include "user/filetransfermessage.h"
#include "user/prodatresponsemessage.h"
#include "user/msgid.h"
#include "user/tagrequestmessage.h"
#include "user/tagstatemessage.h"
#include "user/userauthacceptmessage.h"
#include "user/userauthrequestmessage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>

using namespace kavo::mRti;

namespace testsupport {

FakePlantServer::FakePlantServer() = default;

FakePlantServer::~FakePlantServer()
{
    stop();
}

int FakePlantServer::start(int port)
{
    // Registered before the acceptor is created, so the key is in place when listening starts.
    kavo::core::socket::registerBuiltInServerKey();
    mAcceptor.reset(new srvr::ClientAcceptor);
    mAcceptor->addFederateConnectedListener(this);
    mAcceptor->addFederateDisconnectedListener(this);
    mAcceptor->addMessageReceivedListener(this);
    mAcceptor->addAcceptorErrorListener(this);
    // Binds to loopback only. With port 0 the acceptor picks one, and getPort returns the actual
    // number, so start(0) returns the chosen port. On failure mPort keeps its old value.
    if (!mAcceptor->startListen(port, QHostAddress::LocalHost))
        return 0;
    mPort = mAcceptor->getPort();
    return mPort;
}

void FakePlantServer::stop()
{
    // Returns at once when not started or already stopped, so the destructor's call after an
    // explicit stop does nothing.
    if (!mAcceptor)
        return;
    mAcceptor->cancelListen();
    mAcceptor.reset();
    mSessions.clear();
    // Two rounds, so deletions posted while the first round runs are also processed before stop
    // returns.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<FakePlantServer::Received> FakePlantServer::receivedWithId(int id) const
{
    QList<Received> out;
    for (const Received &r : received)
        if (r.id == id)
            out << r;
    return out;
}

int FakePlantServer::sessionCount() const
{
    int n = 0;
    // A QPointer turns null once its session object is deleted. Null and closed sessions are both
    // skipped, so only open ones count.
    for (const auto &s : mSessions)
        if (s && !s->isClosed())
            ++n;
    return n;
}

void FakePlantServer::sendToStations(msg::Message &message)
{
    for (const auto &s : mSessions)
        if (s && !s->isClosed())
            s->sendMessage(message);
}

void FakePlantServer::onFederateConnected(srvr::ServerProcess *federate)
{
    // The session is recorded even while silent, so sessionCount and sendToStations still reach
    // it.
    mSessions << federate;
    if (silent)
        return;
    user::ConnectionAcceptedMessage accepted = OrvikaApi::connectionAcceptedFor(federate, projectName);
    accepted.setKavoApiVersion(apiVersion);
    federate->sendMessage(accepted);
}

void FakePlantServer::onFederateDisconnected(srvr::ServerProcess *)
{
    // Closed sessions stay in the table until the listener is cancelled.
}

void FakePlantServer::onMessageReceived(srvr::ServerProcess *federate, msg::Message &message)
{
    Received r;
    r.id = message.getMsgId();
    r.frame = QByteArray(message.getBuffer(), message.getBufferSize());
    received << r;
    if (silent)
        return;
    switch (r.id) {
    case user::USER_AUTHREQ_MESSAGE: {
        user::UserAuthRequestMessage request(message);
        // Expects the hex SHA-1 of the configured password. An answer is sent either way, with
        // authState false unless both name and digest match.
        const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex();
        const bool ok = request.getUserName() == userName.toStdString()
            && request.getPassWord() == digest.toStdString();
        user::UserAuthAcceptMessage answer;
        answer.setAuthState(ok);
        answer.setProjectVersion(projectVersion);
        answer.setRights(rights);
        answer.setRights2(rights2);
        answer.setClientCfaultTimeout(clientCfaultTimeout);
        answer.setClientAlarmsText(alarmsText);
        answer.setClientReportsText(reportsText);
        answer.setClientWebviewText(webviewText);
        federate->sendMessage(answer);
        break;
    }
    case user::TAG_REQUEST_MESSAGE: {
        const QList<int> ids = user::TagRequestMessage(message).getTagIds();
        tagRequests << ids;
        QList<pEtiketItem_t> items;
        for (int id : ids) {
            pEtiketItem_t item;
            // Ids missing from the table get a default item with Type all ones. Id is set in both
            // cases, so the answer lists every requested id in request order.
            if (tags.contains(id)) {
                item = tags.value(id);
            } else {
                item.Type = 0xFFFFFFFFu;
            }
            item.Id = quint32(id);
            items << item;
        }
        user::TagStateMessage states;
        states.setTagData(items);
        federate->sendMessage(states);
        break;
    }
    case user::DATAWRITE_REQUEST_MESSAGE: {
        user::DataWriteRequestMessage write(message);
        const QByteArray bytes(write.getData(), write.getDataSize());
        writes << qMakePair(write.getTagID(), bytes);
        // Every write is recorded, but only 8-byte writes to known tags change the table: the
        // bytes go into buffer, RxCount rises and ReadTime becomes the current second.
        if (tags.contains(write.getTagID()) && bytes.size() == 8) {
            pEtiketItem_t &item = tags[write.getTagID()];
            memcpy(item.buffer, bytes.constData(), 8);
            item.RxCount++;
            item.ReadTime = quint32(QDateTime::currentSecsSinceEpoch());
        }
        break;
    }
    case user::PRODAT_REQUEST_MESSAGE: {
        if (!answerProdat)
            break;
        if (wholeArchive) {
            user::ProdatResponseMessage whole;
            whole.setProjectData(projectArchive);
            federate->sendMessage(whole);
            break;
        }
        QList<user::FileTransferMessage> parts =
            user::FileTransferMessage::makeParts(projectArchive, ProdatResponse, 0);
        // The flag is cleared before use, so only one transfer is affected. XOR with a nonzero
        // mask always changes each part's checksum.
        if (corruptNextChecksum) {
            corruptNextChecksum = false;
            for (auto &p : parts)
                p.setChecksum(quint16(p.getChecksum() ^ 0x5A5A));
        }
        // partOrder may repeat or skip indices, and out-of-range ones are dropped: order {2,0,7}
        // with 3 parts sends parts 2 and 0.
        QList<int> order = partOrder;
        if (order.isEmpty())
            for (int i = 0; i < parts.size(); ++i)
                order << i;
        for (int i : order)
            if (i >= 0 && i < parts.size())
                federate->sendMessage(parts[i]);
        break;
    }
    case user::FILE_REQUEST_MESSAGE: {
        user::FileRequestMessage request(message);
        // An unknown file name gets no answer at all.
        if (!files.contains(request.getFileName()))
            break;
        // The parts carry the request's transNumber and file name, so the station can match them
        // to its request.
        QList<user::FileTransferMessage> parts = user::FileTransferMessage::makeParts(
            files.value(request.getFileName()), FileDataResponse, request.transNumber(), request.getFileName());
        for (auto &p : parts)
            federate->sendMessage(p);
        break;
    }
    default:
        break;
    }
}

} // namespace testsupport
