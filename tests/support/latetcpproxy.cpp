/*
 * A loopback proxy that refuses connections until open() and then relays bytes both ways to a
 * fixed target, all inside its own worker thread. The Forwarder is moved to that thread, and
 * open() and close() run its listen() and cut() there through blocking queued calls, so the caller
 * sees the result before returning. Each accepted socket owns its outgoing socket, so deleting the
 * incoming one ends both.
 */
#include "latetcpproxy.h"

#include "testsupport.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

class LateTcpProxy::Forwarder : public QObject
{
public:
    Forwarder(const QString &host, quint16 port)
        : m_host(host)
        , m_port(port)
    {
    }

    bool listen(quint16 port)
    {
        if (!m_server) {
            // Created on the first listen(), which runs in the worker thread, so the server
            // belongs to that thread; it is kept after cut() so a later open() can bind the same
            // port again.
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket *in = m_server->nextPendingConnection())
                    forward(in);
            });
        }
        // An already listening server returns true without rebinding, so calling open() twice does
        // no harm.
        return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, port);
    }

    void cut()
    {
        if (!m_server)
            return;
        m_server->close();
        // the accepted sockets are the server's children, their targets theirs
        for (QTcpSocket *in : m_server->findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly))
            in->abort();
    }

private:
    void forward(QTcpSocket *in)
    {
        // The outgoing socket is a child of the incoming one, so one deleteLater on the client
        // side frees the pair.
        auto *out = new QTcpSocket(in);
        // What the client sends first waits in its socket until the target answers.
        connect(out, &QTcpSocket::connected, in, [in, out] {
            // The relays are wired only once the target accepts; bytes the client sent earlier
            // stay buffered in the incoming socket and are flushed by the write below.
            connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
            connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            out->write(in->readAll());
        });
        // A disconnect on either side, or any error on the target side such as a refused
        // connection, tears down the client connection.
        auto close = [in] {
            in->disconnectFromHost();
            in->deleteLater(); // and out with it
        };
        connect(in, &QTcpSocket::disconnected, in, close);
        connect(out, &QTcpSocket::disconnected, in, close);
        connect(out, &QAbstractSocket::errorOccurred, in, close);
        out->connectToHost(m_host, m_port);
    }

    QString m_host;
    quint16 m_port;
    QTcpServer *m_server = nullptr;
};

LateTcpProxy::LateTcpProxy(const QString &targetHost, quint16 targetPort)
    : m_port(freeLocalPort())
    , m_thread(std::make_unique<QThread>())
    , m_forwarder(new Forwarder(targetHost, targetPort))
{
    m_forwarder->moveToThread(m_thread.get());
    // The Forwarder belongs to the worker thread, so it is released through the thread's finished
    // signal rather than deleted here.
    QObject::connect(m_thread.get(), &QThread::finished, m_forwarder, &QObject::deleteLater);
    m_thread->start();
}

LateTcpProxy::~LateTcpProxy()
{
    m_thread->quit();
    m_thread->wait();
}

bool LateTcpProxy::open()
{
    // A zero port means no free port was found at construction, so there is nothing to listen on.
    if (m_port == 0)
        return false;
    bool listening = false;
    Forwarder *forwarder = m_forwarder;
    const quint16 port = m_port;
    // The blocking call keeps this frame alive until the lambda has run, which is what makes
    // capturing the local flag by reference sound.
    QMetaObject::invokeMethod(
        m_forwarder, [&listening, forwarder, port] { listening = forwarder->listen(port); },
        Qt::BlockingQueuedConnection);
    return listening;
}

void LateTcpProxy::close()
{
    Forwarder *forwarder = m_forwarder;
    QMetaObject::invokeMethod(
        m_forwarder, [forwarder] { forwarder->cut(); }, Qt::BlockingQueuedConnection);
}

} // namespace testsupport
