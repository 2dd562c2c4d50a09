#ifndef SCADA_MAILSERVERPROCESS_H
#define SCADA_MAILSERVERPROCESS_H

// The mail server of the tests (smtp_test_server.py on Debian's python3 with
// aiosmtpd): implicit TLS on a free loopback port, AUTH LOGIN as "mailer" /
// "s3cret", every message kept in a folder of its own. The test defines
// SMTP_TEST_SERVER as the script's path.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "testsupport.h"

namespace testsupport {

class MailServerProcess
{
public:
    bool start(const QString &certDir, const QStringList &extra = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(SMTP_TEST_SERVER), certDir + "/cert.pem", certDir + "/key.pem",
                                    QStringLiteral("mailer"), QStringLiteral("s3cret"), m_out.path()}
                            + extra);
        if (!m_process.waitForStarted(HangMs))
            return false;
        QByteArray out;
        while (!out.contains('\n')) {
            if (!m_process.waitForReadyRead(HangMs))
                return false;
            out += m_process.readAllStandardOutput();
        }
        port = out.trimmed().mid(5).toInt();
        return port > 0;
    }
    ~MailServerProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Messages received so far.
    int count() const
    {
        int n = 0;
        while (QFile::exists(m_out.filePath(QStringLiteral("%1.json").arg(n + 1))))
            ++n;
        return n;
    }
    bool has(int n) const { return count() >= n; }
    QJsonObject envelope(int n) const
    {
        QFile f(m_out.filePath(QStringLiteral("%1.json").arg(n)));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // The DATA of message n as received.
    QByteArray data(int n) const
    {
        QFile f(m_out.filePath(QStringLiteral("%1.eml").arg(n)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    int port = 0;

private:
    QProcess m_process;
    QTemporaryDir m_out;
};

// Quoted-printable back to bytes.
inline QByteArray fromQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '=' && in.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (in.at(i) == '=') {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += in.at(i);
        }
    }
    return out;
}

// The body of a received message, decoded.
inline QString mailBody(const QByteArray &data)
{
    return QString::fromUtf8(fromQuotedPrintable(data.mid(data.indexOf("\r\n\r\n") + 4)));
}

} // namespace testsupport

#endif
