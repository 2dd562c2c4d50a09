/*
 * Sends one mail over implicit TLS: sendMail composes the message, connects and starts the timer.
 * readyRead assembles complete replies, and handleReply walks a fixed sequence from the greeting
 * through login, envelope and data to quit. Any unexpected reply, socket error, disconnect or
 * timeout ends in finish. finish runs once, reports through status and schedules the object's
 * deletion.
 */
#include "smtp.h"

#include <QDebug>
#include <QSslConfiguration>
#include <QSslSocket>

namespace plantserver {

namespace {

// Quoted-printable (RFC 2045) of UTF-8 text whose lines end in CR LF: hard
// line breaks kept, encoded lines at most 76 characters.
QByteArray quotedPrintable(const QByteArray &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const QList<QByteArray> lines = text.split('\n');
    for (int l = 0; l < lines.size(); ++l) {
        QByteArray line = lines.at(l);
        if (line.endsWith('\r'))
            line.chop(1);
        int width = 0;
        for (int i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // Printable ASCII other than '=' passes as it is. A blank or tab passes only when it
            // is not last on the line. Everything else becomes =XX; for example, '=' becomes
            // "=3D".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray{"="} + hex[c >> 4] + hex[c & 15];
            // A soft break goes in before a piece would pass 75 characters, so with the trailing
            // '=' no encoded line exceeds 76.
            if (width + piece.size() > 75) {
                out += "=\r\n";
                width = 0;
            }
            out += piece;
            width += piece.size();
        }
        // Lines are joined with CR LF, so a text ending in a line break still ends in CR LF.
        if (l < lines.size() - 1)
            out += "\r\n";
    }
    return out;
}

// Every line end as CR LF.
QByteArray crlfLines(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out += "\r\n";
            // CR LF counts as one break: "a\rb\nc\r\nd" gives three CR LFs, not four.
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray headerText(const QString &value)
{
    // Line breaks are removed first, so a value cannot start a new header.
    const QString v = Smtp::singleLine(value);
    for (const QChar c : v)
        if (c.unicode() < 32 || c.unicode() > 126)
            return "=?UTF-8?B?" + v.toUtf8().toBase64() + "?=";
    return v.toLatin1();
}

} // namespace

Smtp::Smtp(const QString &user, const QString &pass, const QString &host, int port, int timeout)
    : timeout(timeout)
    , socket(new QSslSocket(this))
    , user(user)
    , pass(pass)
    , host(host)
    , port(port)
{
    connect(socket, &QSslSocket::readyRead, this, &Smtp::readyRead);
    connect(socket, &QSslSocket::connected, this, &Smtp::connected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &Smtp::errorReceived);
    connect(socket, &QSslSocket::stateChanged, this, &Smtp::stateChanged);
    connect(socket, &QSslSocket::disconnected, this, &Smtp::disconnected);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Smtp::onTimeout);
}

Smtp::~Smtp() = default;

QString Smtp::singleLine(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

QByteArray Smtp::composeMessage(const QString &from, const QString &to, const QString &subject, const QString &body)
{
    QByteArray m;
    m += "To: " + headerText(to) + "\r\n";
    m += "From: " + headerText(from) + "\r\n";
    m += "Subject: " + headerText(subject) + "\r\n";
    m += "Mime-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=\"UTF-8\"\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "\r\n";
    m += quotedPrintable(crlfLines(body.toUtf8()));
    // transparency: the server takes one leading full stop off every line
    if (m.startsWith('.'))
        m.prepend('.');
    m.replace("\r\n.", "\r\n..");
    return m;
}

void Smtp::sendMail(const QString &from, const QString &to, const QString &subject, const QString &body)
{
    message = composeMessage(from, to, subject, body);
    // Envelope addresses are stripped of line breaks, so they cannot end a command line early.
    this->from = singleLine(from);
    rcpt = singleLine(to);
    m_state = Init;
    if (!m_caFile.isEmpty()) {
        QSslConfiguration config = socket->sslConfiguration();
        // A file without certificates is only logged, and the connection is still tried.
        if (!config.addCaCertificates(m_caFile))
            qWarning().noquote() << tr("Mail: no certificate read from %1").arg(m_caFile);
        socket->setSslConfiguration(config);
    }
    // The timer covers connecting and the greeting; each reply restarts it.
    m_timer.start(timeout);
    socket->connectToHostEncrypted(host, quint16(port));
}

void Smtp::send(const QByteArray &line)
{
    socket->write(line + "\r\n");
    socket->flush();
}

void Smtp::readyRead()
{
    // Data is buffered until whole lines are present. Lines with '-' as the fourth character are
    // gathered into response until the final line, whose first three characters are the reply
    // code.
    m_pending += socket->readAll();
    // A reply may come in several pieces: it ends with the line whose fourth
    // character is a blank.
    int eol;
    // Lines that arrive after finish are left unhandled.
    while (m_state != Close && (eol = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(eol + 1);
        m_pending.remove(0, eol + 1);
        response += line;
        line = line.trimmed();
        if (line.size() > 3 && line.at(3) == '-')
            continue;
        qDebug().noquote() << "Server response: " << QString::fromUtf8(response).trimmed();
        handleReply(line.left(3));
        response.clear();
    }
}

void Smtp::handleReply(const QByteArray &code)
{
    // Restarted here so the timeout bounds the wait for each reply, not for the whole exchange.
    m_timer.start(timeout);
    if (m_state == Init && code == "220") {
        send("EHLO localhost");
        m_state = HandShake;
    } else if (m_state == HandShake && code == "250") {
        // implicit TLS: the connection is encrypted from its first byte
        send("EHLO localhost");
        m_state = Auth;
    } else if (m_state == Auth && code == "250") {
        send("AUTH LOGIN");
        m_state = User;
    } else if (m_state == User && code == "334") {
        send(user.toUtf8().toBase64());
        m_state = Pass;
    } else if (m_state == Pass && code == "334") {
        send(pass.toUtf8().toBase64());
        m_state = Mail;
    } else if (m_state == Mail && code == "235") {
        send("MAIL FROM:<" + from.toUtf8() + ">");
        m_state = Rcpt;
    } else if (m_state == Rcpt && code == "250") {
        send("RCPT TO:<" + rcpt.toUtf8() + ">");
        m_state = Data;
    } else if (m_state == Data && code == "250") {
        send("DATA");
        m_state = Body;
    } else if (m_state == Body && code == "354") {
        // The body is written without waiting. The "\r\n." line, sent with its own CR LF, ends the
        // data on a line of its own even when the body lacks a final break.
        socket->write(message);
        send("\r\n.");
        m_state = Quit;
    } else if (m_state == Quit && code == "250") {
        // Success is reported after the 250 for the data, without waiting for the reply to QUIT.
        send("QUIT");
        qDebug().noquote() << tr("Message sent");
        finish(true, QString());
    } else {
        finish(false, tr("Unexpected reply from SMTP server:") + QLatin1Char(' ')
                          + QString::fromUtf8(response).trimmed());
    }
}

void Smtp::finish(bool sent, const QString &error)
{
    // Runs only once. A later error, disconnect or timeout, such as the close after QUIT or one
    // caused by abort, finds Close and returns.
    if (m_state == Close)
        return;
    m_state = Close;
    m_timer.stop();
    m_sent = sent;
    m_error = error;
    if (!sent) {
        qWarning().noquote() << tr("Failed to send message") << error;
        socket->abort();
    }
    emit status(this);
    // The object deletes itself once control returns to the event loop, so status receivers can
    // still read it during the emission.
    deleteLater();
}

void Smtp::onTimeout()
{
    // Fires when no reply has come within timeout ms of the last one, or of sendMail.
    finish(false, tr("No answer from %1:%2 within %3 ms").arg(host).arg(port).arg(timeout));
}

void Smtp::connected()
{
    qDebug() << "Connected ";
}

void Smtp::disconnected()
{
    qDebug() << "disconneted";
    finish(false, tr("Connection to %1:%2 closed").arg(host, QString::number(port)));
}

void Smtp::errorReceived(QAbstractSocket::SocketError socketError)
{
    qDebug() << "error " << socketError;
    finish(false, socket->errorString());
}

void Smtp::stateChanged(QAbstractSocket::SocketState socketState)
{
    qDebug() << "stateChanged " << socketState;
}

} // namespace plantserver
