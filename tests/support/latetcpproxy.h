#ifndef SCADA_LATETCPPROXY_H
#define SCADA_LATETCPPROXY_H

// A TCP service that is not there yet: a loopback port that refuses every
// connection until open(), and from then on forwards each connection to the
// target (a PostgreSQL server that "comes up late").
//
//   testsupport::LateTcpProxy proxy(pg.host, pg.port);
//   login.serverPort = proxy.port();   // refused for now
//   ... proxy.open();                  // reachable from here on
//
//   ... proxy.close();                 // gone again: every link cut
//
// It runs in a thread of its own, so it forwards while the test blocks on a
// process (QProcess::waitFor...).

#include <QString>

#include <memory>

class QThread;

namespace testsupport {

class LateTcpProxy
{
public:
    LateTcpProxy(const QString &targetHost, quint16 targetPort);
    ~LateTcpProxy();
    LateTcpProxy(const LateTcpProxy &) = delete;
    LateTcpProxy &operator=(const LateTcpProxy &) = delete;

    // The loopback port (0 when none was free).
    quint16 port() const { return m_port; }
    // Starts listening and forwarding; false when the port cannot be had.
    bool open();
    // Stops listening and cuts every forwarded connection, as a network that
    // goes away; open() again brings it back on the same port.
    void close();

private:
    class Forwarder;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    Forwarder *m_forwarder = nullptr; // lives in m_thread, deleted there
};

} // namespace testsupport

#endif
