/*
 * Declares the adapter that holds the station's QSslSocket and exposes its events as Qt slots that
 * also implement the socket listener interfaces. The Ambassador given to the constructor is both
 * the QObject parent, which deletes this object, and mParent, the target of every forwarded call.
 */
#ifndef KAVO_MRTI_AMB_AMBASSADORPRIVATE_H
#define KAVO_MRTI_AMB_AMBASSADORPRIVATE_H

#include "socket/idatareceivedlistener.h"
#include "socket/idatasentlistener.h"
#include "socket/isocketconnectedlistener.h"
#include "socket/isocketdisconnectedlistener.h"
#include "socket/isocketerrorlistener.h"

#include <QByteArray>
#include <QObject>
#include <QSslSocket>

namespace kavo {
namespace mRti {
namespace amb {

class Ambassador;

// Owns the station's socket and forwards its signals to the Ambassador.
class AmbassadorPrivate : public QObject,
                          public core::socket::ISocketConnectedListener,
                          public core::socket::ISocketDisconnectedListener,
                          public core::socket::IDataReceivedListener,
                          public core::socket::IDataSentListener,
                          public core::socket::ISocketErrorListener
{
    Q_OBJECT
public:
    explicit AmbassadorPrivate(Ambassador *parent);

    // The int overloads implement the listener interfaces; the qint64 onDataSent is the slot bound
    // to bytesWritten and narrows into the int one.
    void onDataReceived(char *data, int size) override;
    void onDataSent(int size) override;

    Ambassador *mParent = nullptr;
    // Held by value, so the socket lives exactly as long as this object.
    QSslSocket mSocket;
    QByteArray mBuffer;

public slots:
    void onSocketConnected() override;
    void onSocketDisconnected() override;
    void onSocketError(QAbstractSocket::SocketError socketError) override;
    void onDataReady();
    void onDataSent(qint64 size);
    void onStateChanged(QAbstractSocket::SocketState state);
};

} // namespace amb
} // namespace mRti
} // namespace kavo

#endif
