#ifndef PLANTSERVER_SMTP_H
#define PLANTSERVER_SMTP_H

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSslSocket;

namespace plantserver {

// Delivers one HTML message over implicit TLS with AUTH LOGIN, then releases
// itself (deferred). Everything runs from the event loop: no call blocks, so a
// slow or unreachable mail server never stalls the thread that owns the client.
// status() is emitted once, when the dialogue ends (sent or not); the client
// goes right after it, so a listener only reads it.
class Smtp : public QObject
{
    Q_OBJECT
public:
    // The step whose reply the client waits for.
    enum states { Tls, HandShake, Auth, User, Pass, Rcpt, Mail, Data, Init, Body, Quit, Close };
    Q_ENUM(states)

    // timeout: the longest wait for the connection and for each reply, ms.
    Smtp(const QString &user, const QString &pass, const QString &host, int port = 465, int timeout = 30000);
    ~Smtp() override;

    // Certificates the server's chain may end in besides the system's (PEM);
    // empty: the system's only. Peers are verified either way.
    void setCaFile(const QString &path) { m_caFile = path; }

    // Composes the message and starts the connection; returns at once.
    void sendMail(const QString &from, const QString &to, const QString &subject, const QString &body);

    states state() const { return m_state; }
    bool isSent() const { return m_sent; }
    // Why the dialogue failed; empty after a delivery.
    QString errorString() const { return m_error; }

    // The message as it follows DATA, before the final full stop: headers
    // (values without CR or LF, a non-ASCII subject encoded), a blank line and
    // the body as UTF-8 in quoted-printable; every line ends in CR LF and a
    // line starting with a full stop gets a second one.
    static QByteArray composeMessage(const QString &from, const QString &to, const QString &subject,
                                     const QString &body);
    // A header value or envelope address with CR and LF taken out.
    static QString singleLine(const QString &text);

signals:
    void status(Smtp *client);
    void deleteMe();

private slots:
    void readyRead();
    void connected();
    void disconnected();
    void errorReceived(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);
    void onTimeout();

private:
    void handleReply(const QByteArray &code);
    void send(const QByteArray &line);
    void finish(bool sent, const QString &error);

    int timeout;
    QByteArray message;
    QSslSocket *socket;
    QString from;
    QString rcpt;
    QByteArray response; // lines of the reply being read
    QByteArray m_pending; // bytes not yet forming a whole line
    QString user;
    QString pass;
    QString host;
    int port;
    states m_state = Init;
    QString m_caFile;
    QTimer m_timer;
    bool m_sent = false;
    QString m_error;
};

} // namespace plantserver

#endif
