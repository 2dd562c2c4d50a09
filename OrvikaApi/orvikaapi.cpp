/*
 * A static facade that holds a single OrvikaApiPrivate. initialize() must run first; until then
 * the factories return nullptr. It tracks each ambassador it creates, shares a single client
 * acceptor, and builds the accept message that carries the API and server versions.
 */
#include "orvikaapi.h"

#include "amb/ambassador.h"
#include "orvikaapiprivate.h"
#include "socket/tlssettings.h"
#include "srvr/clientacceptor.h"
#include "srvr/serverprocess.h"
#include "user/connectionacceptedmessage.h"

#include <QCoreApplication>
#include <QPointer>

namespace kavo {
namespace mRti {

OrvikaApiPrivate *OrvikaApi::mData = nullptr;

// The program's version when the application sets none.
static const char FallbackVersionText[] = "0.9.59";

// A second call returns false and sets up neither the TLS resources nor the data again.
bool OrvikaApi::initialize()
{
    if (mData)
        return false;
    core::socket::TlsSettings::initResources();
    mData = new OrvikaApiPrivate;
    return true;
}

void OrvikaApi::finalize()
{
}

amb::Ambassador *OrvikaApi::newAmbassador()
{
    if (!mData)
        return nullptr;
    auto *ambassador = new amb::Ambassador;
    mData->mAmbVec.append(ambassador);
    // The caller deletes it; forget it then so the list never holds a dangling pointer.
    QObject::connect(ambassador, &QObject::destroyed, [ambassador] {
        if (mData)
            mData->mAmbVec.removeAll(ambassador);
    });
    return ambassador;
}

srvr::ClientAcceptor *OrvikaApi::newClientAcceptor()
{
    if (!mData)
        return nullptr;
    // Created on first request; later calls return the same acceptor.
    if (!mData->mAcceptor)
        mData->mAcceptor = new srvr::ClientAcceptor;
    return mData->mAcceptor;
}

void OrvikaApi::removeAcceptor()
{
    if (!mData || !mData->mAcceptor)
        return;
    // The acceptor is not deleted here. It is moved to mDeleteAcceptor, so the next
    // newClientAcceptor() creates a fresh one.
    mData->mDeleteAcceptor = mData->mAcceptor;
    mData->mAcceptor = nullptr;
}

int OrvikaApi::serverVersionNumber(const QString &versionText)
{
    QString digits = versionText;
    // Dots are dropped and the digits joined: "0.9.59" gives 959. Text that is not a number gives
    // 0.
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? value : 0;
}

QString OrvikaApi::serverVersionText()
{
    const QString app = QCoreApplication::applicationVersion();
    return app.isEmpty() ? QString::fromLatin1(FallbackVersionText) : app;
}

user::ConnectionAcceptedMessage OrvikaApi::connectionAcceptedFor(const srvr::ServerProcess *federate,
                                                                 const QString &projectName)
{
    user::ConnectionAcceptedMessage accepted;
    // Only the low 16 bits of the node id are kept; a null federate gets UNKNOWN_VALUE.
    accepted.setFedId(short(federate ? federate->getNodeId() & 0xFFFF : UNKNOWN_VALUE));
    accepted.setSenderId(SERVER_ID);
    accepted.setReceiverId(SERVER_ID);
    accepted.setProjectName(projectName);
    accepted.setKavoApiVersion(short(KAVO_API_VERSION));
    accepted.setServerVersion(short(serverVersionNumber(serverVersionText())));
    return accepted;
}

bool OrvikaApi::isCompatible(const user::ConnectionAcceptedMessage &accepted)
{
    // Only the API version decides compatibility; the server version is ignored.
    return accepted.getKavoApiVersion() == KAVO_API_VERSION;
}

} // namespace mRti
} // namespace kavo
