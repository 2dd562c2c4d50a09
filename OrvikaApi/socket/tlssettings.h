#ifndef KAVO_CORE_SOCKET_TLSSETTINGS_H
#define KAVO_CORE_SOCKET_TLSSETTINGS_H

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

class QSettings;

namespace kavo {
namespace core {
namespace socket {

// Where the TLS certificate and key come from. The settings hold file paths; the
// compiled-in pair is only the default, so a plant can install its own. Key bytes
// are never written to a log.
class TlsSettings
{
public:
    static const char *const ServerCertificateKey;
    static const char *const ServerPrivateKeyKey;
    static const char *const PinnedCertificateKey;

    static QString builtInCertificatePath();
    static QString builtInPrivateKeyPath();

    // Registers the compiled-in resources of this static library.
    static void initResources();

    static QString serverCertificatePath(const QSettings &settings);
    static QString serverPrivateKeyPath(const QSettings &settings);
    static QString pinnedCertificatePath(const QSettings &settings);

    // Null certificate or key on failure, with the reason (never the key) in *error.
    static QSslCertificate loadCertificate(const QString &path, QString *error = nullptr);
    static QSslKey loadPrivateKey(const QString &path, QString *error = nullptr);
};

} // namespace socket
} // namespace core
} // namespace kavo

#endif
