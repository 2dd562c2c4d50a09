// The mail client against a real mail server (aiosmtpd over implicit TLS with
// AUTH LOGIN), with a certificate made here and trusted through the CA file.
#include "mailserverprocess.h"
#include "smtp/smtp.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using plantserver::Smtp;
using testsupport::MailServerProcess;

namespace {

// Waits for the client's one status and its release.
bool finished(Smtp *client, bool *sent, QString *error)
{
    // QPointer notices when the client deletes itself after its status, so the final check can
    // wait for that release without touching a freed object.
    QPointer<Smtp> alive(client);
    // The spy is made before the lambda is connected, so its count covers the one status emission
    // this helper expects.
    QSignalSpy spy(client, &Smtp::status);
    *sent = false;
    // The result is copied inside the slot, while the emitting client still exists; after the
    // status it may release itself, so reading isSent() later could use a dangling pointer.
    QObject::connect(client, &Smtp::status, [sent, error](Smtp *c) {
        *sent = c->isSent();
        *error = c->errorString();
    });
    if (!spy.wait(testsupport::LongHangMs))
        return false;
    // released after a failure too
    return QTest::qWaitFor([&] { return alive.isNull(); }, testsupport::HangMs) && spy.count() == 1;
}

} // namespace

class tst_Smtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void composedMessage();
    void delivery_data();
    void delivery();
    void refusals_data();
    void refusals();
    void silentServerDoesNotBlock();

private:
    // The default password is the one the refusal table treats as accepted; a port and password
    // are all a test varies.
    Smtp *client(int port, const QString &password = QStringLiteral("s3cret"), bool trusted = true)
    {
        // the answer time-out only catches a hang here
        auto *c = new Smtp(
            QStringLiteral("mailer"), password, QStringLiteral("127.0.0.1"), port, testsupport::HangMs);
        // Without the CA file the self-made certificate is not trusted, so the TLS handshake
        // fails; the "certificate not trusted" row relies on that.
        if (trusted)
            c->setCaFile(m_certs.filePath(QStringLiteral("cert.pem")));
        return c;
    }

    QTemporaryDir m_certs;
};

void tst_Smtp::initTestCase()
{
    QVERIFY(m_certs.isValid());
    QVERIFY(testsupport::makeServerCertificate(m_certs.path()));
}

void tst_Smtp::composedMessage()
{
    // The recipient and subject carry a CRLF plus a Bcc header, and the body has bare LFs and
    // lines starting with '.', to test header injection and dot-stuffing.
    const QByteArray m = Smtp::composeMessage(QStringLiteral("tarvelin"), QStringLiteral("ops@example.com\r\nBcc: x@evil"),
                                              QStringLiteral("Alarm State : Pump\r\nBcc: x@evil"),
                                              QStringLiteral("<p>a</p>\n.\n.hidden\r\nlast"));
    const QList<QByteArray> lines = m.split('\n');
    // The last element is the text after the final '\n', so it is skipped; every earlier line must
    // end in CR, which shows bare LFs became CRLF.
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
    // CR and LF are removed from header values, so the injected "Bcc:" stays on the To and Subject
    // lines instead of starting a header.
    QVERIFY(m.startsWith("To: ops@example.comBcc: x@evil\r\nFrom: tarvelin\r\n"
                         "Subject: Alarm State : PumpBcc: x@evil\r\n"));
    QVERIFY(!m.contains("\r\nBcc:"));
    // Body lines that begin with '.' get a second dot, so ".hidden" becomes "..hidden" and a lone
    // "." cannot end the DATA early.
    QVERIFY(m.contains("\r\n\r\n<p>a</p>\r\n..\r\n..hidden\r\nlast"));
    QCOMPARE(Smtp::singleLine(QStringLiteral("a\rb\nc")), QStringLiteral("abc"));
}

void tst_Smtp::delivery_data()
{
    QTest::addColumn<bool>("split");
    QTest::newRow("replies in one piece") << false;
    QTest::newRow("multi-line replies in pieces") << true;
}

void tst_Smtp::delivery()
{
    QFETCH(bool, split);
    MailServerProcess server;
    QVERIFY(server.start(m_certs.path(), split ? QStringList{"--split"} : QStringList{}));
    Smtp *c = client(server.port);
    // A lone "." line, non-ASCII letters and an "=" exercise dot-stuffing and quoted-printable
    // encoding.
    const QString body = QStringLiteral("\r\n<h3>Alarm Kazan / Sıcaklık has occured.</h3>\r\n.\r\n<p>") + QString(100, 'x')
                         + QStringLiteral(" =end</p>");
    // The trailing CRLF on the recipient must not reach the envelope, as the "to" check below
    // shows.
    c->sendMail(QStringLiteral("tarvelin"), QStringLiteral("ops@example.com\r\n"),
                QStringLiteral("Alarm State : Sıcaklık"), body);
    bool sent;
    QString error;
    QVERIFY(finished(c, &sent, &error));
    QVERIFY2(sent, qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(server.has(1), testsupport::HangMs);
    const QJsonObject env = server.envelope(1);
    QCOMPARE(env.value("login").toString(), QStringLiteral("mailer"));
    QCOMPARE(env.value("from").toString(), QStringLiteral("tarvelin"));
    QCOMPARE(env.value("to").toVariant().toStringList(), QStringList{"ops@example.com"});
    const QByteArray data = server.data(1);
    // A non-ASCII subject is sent as a UTF-8 base64 encoded word.
    QVERIFY(data.contains("Subject: =?UTF-8?B?" + QStringLiteral("Alarm State : Sıcaklık").toUtf8().toBase64() + "?=\r\n"));
    QVERIFY(data.contains("Content-Type: text/html; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n"));
    QCOMPARE(testsupport::mailBody(data).trimmed(), body.trimmed());
    // 77 allows a 76-character line plus the CR left in place when splitting on '\n'.
    for (const QByteArray &line : data.split('\n'))
        QVERIFY(line.size() <= 77);
}

void tst_Smtp::refusals_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("why");
    QTest::newRow("wrong password") << "wrong" << true << "535";
    QTest::newRow("certificate not trusted") << "s3cret" << false << "certificate";
}

void tst_Smtp::refusals()
{
    QFETCH(QString, password);
    QFETCH(bool, trusted);
    QFETCH(QString, why);
    MailServerProcess server;
    QVERIFY(server.start(m_certs.path()));
    Smtp *c = client(server.port, password, trusted);
    c->sendMail(QStringLiteral("tarvelin"), QStringLiteral("ops@example.com"), QStringLiteral("s"), QStringLiteral("b"));
    bool sent;
    QString error;
    QVERIFY(finished(c, &sent, &error));
    QVERIFY(!sent);
    QVERIFY2(error.contains(why, Qt::CaseInsensitive), qPrintable(error));
    // The error must not echo a rejected password; the "s3cret" row is exempt, since that password
    // is accepted.
    QVERIFY(!error.contains(password) || password == QLatin1String("s3cret"));
    // A refused session must leave no stored message on the server.
    QVERIFY(!server.has(1));
}

void tst_Smtp::silentServerDoesNotBlock()
{
    // accepts the connections and never says a word
    QTcpServer silent;
    // Port 0 lets the system pick a free port, read back with serverPort().
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    // Each client waits by its own bound, not timed here: one with a bound far
    // past the test's wait is still waiting when the one with 500 ms gives up.
    QPointer<Smtp> patient = new Smtp(QStringLiteral("mailer"), QStringLiteral("s3cret"),
        QStringLiteral("127.0.0.1"), silent.serverPort(), 10 * testsupport::LongHangMs);
    QSignalSpy patientStatus(patient.data(), &Smtp::status);
    patient->sendMail(
        QStringLiteral("tarvelin"), QStringLiteral("ops@example.com"), QStringLiteral("s"), QStringLiteral("b"));
    auto *c = new Smtp(QStringLiteral("mailer"), QStringLiteral("s3cret"), QStringLiteral("127.0.0.1"),
                       silent.serverPort(), 500);
    QSignalSpy spy(c, &Smtp::status);
    c->sendMail(QStringLiteral("tarvelin"), QStringLiteral("ops@example.com"), QStringLiteral("s"), QStringLiteral("b"));
    // sendMail only starts the exchange; the status comes later from the event loop.
    QCOMPARE(spy.count(), 0); // returned before any answer
    bool sent;
    QString error;
    QVERIFY(finished(c, &sent, &error));
    QVERIFY(!sent);
    QVERIFY2(error.contains(QStringLiteral("No answer")) && error.endsWith(QStringLiteral(" within 500 ms")),
        qPrintable(error));
    // The patient client is still waiting when the 500 ms client has given up, so each bound is
    // kept per client.
    QCOMPARE(patientStatus.count(), 0);
    // With no status emitted, the patient client never released itself, so it is deleted here.
    delete patient.data();
}

QTEST_GUILESS_MAIN(tst_Smtp)
#include "tst_smtp.moc"
