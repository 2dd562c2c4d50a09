/*
 * Finds where the TLS certificate, private key and pinned certificate live, and loads them from
 * PEM files. Each path comes from QSettings and falls back to a compiled-in resource path when the
 * setting is missing or blank. Every file read registers the resources first, so the ":/certs/..."
 * paths resolve even if no caller has registered them. Reading stops at files over one mebibyte.
 * Once a key is parsed, the bytes read for it are zero-filled.
 */
#include "tlssettings.h"

#include <QFile>
#include <QSettings>

// Q_INIT_RESOURCE declares a global function, so it has to be used outside the namespace.
static void initOrvikaTlsResources()
{
    Q_INIT_RESOURCE(orvikatls);
}

namespace kavo {
namespace core {
namespace socket {

const char *const TlsSettings::ServerCertificateKey = "Tls/ServerCertificate";
const char *const TlsSettings::ServerPrivateKeyKey = "Tls/ServerPrivateKey";
const char *const TlsSettings::PinnedCertificateKey = "Tls/PinnedServerCertificate";

QString TlsSettings::builtInCertificatePath()
{
    return QStringLiteral(":/certs/server.crt");
}

QString TlsSettings::builtInPrivateKeyPath()
{
    return QStringLiteral(":/certs/server.key");
}

void TlsSettings::initResources()
{
    // A function-local static is initialised once, and C++11 makes that thread-safe, so later
    // calls register nothing more.
    static const bool done = [] {
        initOrvikaTlsResources();
        return true;
    }();
    Q_UNUSED(done)
}

static QString pathOrDefault(const QSettings &settings, const char *key, const QString &fallback)
{
    // Trimming makes a value of only spaces count as empty, and an empty value takes the fallback.
    const QString path = settings.value(QLatin1String(key)).toString().trimmed();
    return path.isEmpty() ? fallback : path;
}

QString TlsSettings::serverCertificatePath(const QSettings &settings)
{
    return pathOrDefault(settings, ServerCertificateKey, builtInCertificatePath());
}

QString TlsSettings::serverPrivateKeyPath(const QSettings &settings)
{
    return pathOrDefault(settings, ServerPrivateKeyKey, builtInPrivateKeyPath());
}

QString TlsSettings::pinnedCertificatePath(const QSettings &settings)
{
    // With no setting, a station pins the same built-in certificate that a server with no setting
    // presents.
    return pathOrDefault(settings, PinnedCertificateKey, builtInCertificatePath());
}

static bool readSmallFile(const QString &path, QByteArray *bytes, QString *error)
{
    TlsSettings::initResources();
    QFile file(path);
    // On failure *bytes is left unchanged, and *error is written only when the caller passed one.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Certificates and keys are a few kilobytes; anything huge is not one.
    if (file.size() > 1024 * 1024) {
        if (error)
            *error = QStringLiteral("%1 is too large for a PEM file").arg(path);
        return false;
    }
    *bytes = file.readAll();
    return true;
}

QSslCertificate TlsSettings::loadCertificate(const QString &path, QString *error)
{
    QByteArray pem;
    if (!readSmallFile(path, &pem, error))
        return QSslCertificate();
    QSslCertificate cert(pem, QSsl::Pem);
    if (cert.isNull() && error)
        *error = QStringLiteral("%1 holds no PEM certificate").arg(path);
    return cert;
}

QSslKey TlsSettings::loadPrivateKey(const QString &path, QString *error)
{
    QByteArray pem;
    if (!readSmallFile(path, &pem, error))
        return QSslKey();
    // No passphrase is given, so an encrypted key, or a key that is not RSA, gives a null QSslKey.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    // Clears the buffer that held the key's PEM text once it is no longer needed.
    pem.fill('\0');
    if (key.isNull() && error)
        *error = QStringLiteral("%1 holds no unencrypted RSA private key in PEM form").arg(path);
    return key;
}

} // namespace socket
} // namespace core
} // namespace kavo
