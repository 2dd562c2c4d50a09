/*
 * Wraps the keychain library, when built with it, behind SecretStore: read, write and remove each
 * build one password job for the instance's service and wait for it in a local event loop bounded
 * by a timer. Without the library, or after setDisabled(true), calls return empty, false or
 * nothing.
 */
#include "secretstore.h"

#ifdef SCADA_HAVE_KEYCHAIN
#include <qt5keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#endif

namespace {

bool g_disabled = false;

#ifdef SCADA_HAVE_KEYCHAIN
// Runs one store job, waiting for its answer at most timeoutMs; a store that
// does not answer counts as OtherError.
QKeychain::Error jobError(QKeychain::Job &job, int timeoutMs)
{
    // The job lives on the caller's stack, so it must not delete itself once it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished inside start() has already set the flag, and entering the loop then
    // would wait out the whole timeout.
    if (!finished)
        loop.exec();
    // When the timer quit the loop first, the job's own error is not read and OtherError stands
    // for the timeout.
    return finished ? job.error() : QKeychain::OtherError;
}

bool runJob(QKeychain::Job &job, int timeoutMs)
{
    return jobError(job, timeoutMs) == QKeychain::NoError;
}
#endif

} // namespace

SecretStore::SecretStore(const QString &service)
    : m_service(service)
{
}

bool SecretStore::isAvailable()
{
#ifdef SCADA_HAVE_KEYCHAIN
    return !g_disabled;
#else
    return false;
#endif
}

bool SecretStore::canStore(int timeoutMs)
{
    if (!isAvailable())
        return false;
#ifdef SCADA_HAVE_KEYCHAIN
    // Shared by all instances: -1 not yet asked, 1 works, 0 refused or silent. Later calls never
    // ask again, whatever timeout they pass.
    static int answered = -1;
    if (answered < 0) {
        // Reading an entry nobody wrote: a working store says it is not there.
        QKeychain::ReadPasswordJob job{QStringLiteral("Halvoren")};
        job.setKey(QStringLiteral("\x01probe"));
        const QKeychain::Error error = jobError(job, timeoutMs);
        // EntryNotFound counts as working, since the probe key is never written.
        answered = error == QKeychain::NoError || error == QKeychain::EntryNotFound ? 1 : 0;
    }
    return answered == 1;
#else
    Q_UNUSED(timeoutMs)
    return false;
#endif
}

void SecretStore::setDisabled(bool disabled)
{
    g_disabled = disabled;
}

QString SecretStore::read(const QString &key, int timeoutMs) const
{
#ifdef SCADA_HAVE_KEYCHAIN
    if (g_disabled || key.isEmpty())
        return QString();
    QKeychain::ReadPasswordJob job{m_service};
    job.setKey(key);
    return runJob(job, timeoutMs) ? job.textData() : QString();
#else
    Q_UNUSED(key)
    Q_UNUSED(timeoutMs)
    return QString();
#endif
}

bool SecretStore::write(const QString &key, const QString &password, int timeoutMs) const
{
#ifdef SCADA_HAVE_KEYCHAIN
    if (g_disabled || key.isEmpty())
        return false;
    QKeychain::WritePasswordJob job{m_service};
    job.setKey(key);
    job.setTextData(password);
    return runJob(job, timeoutMs);
#else
    Q_UNUSED(key)
    Q_UNUSED(password)
    Q_UNUSED(timeoutMs)
    return false;
#endif
}

void SecretStore::remove(const QString &key, int timeoutMs) const
{
#ifdef SCADA_HAVE_KEYCHAIN
    if (g_disabled || key.isEmpty())
        return;
    QKeychain::DeletePasswordJob job{m_service};
    job.setKey(key);
    runJob(job, timeoutMs);
#else
    Q_UNUSED(key)
    Q_UNUSED(timeoutMs)
#endif
}
