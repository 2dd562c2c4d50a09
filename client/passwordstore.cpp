#include "passwordstore.h"

#ifdef SCADA_HAVE_KEYCHAIN
#include <qt5keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#endif

namespace station {

namespace {

bool g_disabled = false;

#ifdef SCADA_HAVE_KEYCHAIN
const char ServiceName[] = "Halvoren StationView";

// Runs one store job, waiting for its answer at most timeoutMs; a store that
// does not answer counts as OtherError.
QKeychain::Error jobError(QKeychain::Job &job, int timeoutMs)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}

bool runJob(QKeychain::Job &job, int timeoutMs)
{
    return jobError(job, timeoutMs) == QKeychain::NoError;
}
#endif

} // namespace

bool PasswordStore::isAvailable()
{
#ifdef SCADA_HAVE_KEYCHAIN
    return !g_disabled;
#else
    return false;
#endif
}

bool PasswordStore::canStore(int timeoutMs)
{
    if (!isAvailable())
        return false;
#ifdef SCADA_HAVE_KEYCHAIN
    static int answered = -1;
    if (answered < 0) {
        // Reading an entry nobody wrote: a working store says it is not there.
        QKeychain::ReadPasswordJob job{QString::fromLatin1(ServiceName)};
        job.setKey(QStringLiteral("\x01probe"));
        const QKeychain::Error error = jobError(job, timeoutMs);
        answered = error == QKeychain::NoError || error == QKeychain::EntryNotFound ? 1 : 0;
    }
    return answered == 1;
#else
    Q_UNUSED(timeoutMs)
    return false;
#endif
}

void PasswordStore::setDisabled(bool disabled)
{
    g_disabled = disabled;
}

QString PasswordStore::read(const QString &userName, int timeoutMs)
{
#ifdef SCADA_HAVE_KEYCHAIN
    if (g_disabled || userName.isEmpty())
        return QString();
    QKeychain::ReadPasswordJob job{QString::fromLatin1(ServiceName)};
    job.setKey(userName);
    return runJob(job, timeoutMs) ? job.textData() : QString();
#else
    Q_UNUSED(userName)
    Q_UNUSED(timeoutMs)
    return QString();
#endif
}

bool PasswordStore::write(const QString &userName, const QString &password, int timeoutMs)
{
#ifdef SCADA_HAVE_KEYCHAIN
    if (g_disabled || userName.isEmpty())
        return false;
    QKeychain::WritePasswordJob job{QString::fromLatin1(ServiceName)};
    job.setKey(userName);
    job.setTextData(password);
    return runJob(job, timeoutMs);
#else
    Q_UNUSED(userName)
    Q_UNUSED(password)
    Q_UNUSED(timeoutMs)
    return false;
#endif
}

void PasswordStore::remove(const QString &userName, int timeoutMs)
{
#ifdef SCADA_HAVE_KEYCHAIN
    if (g_disabled || userName.isEmpty())
        return;
    QKeychain::DeletePasswordJob job{QString::fromLatin1(ServiceName)};
    job.setKey(userName);
    runJob(job, timeoutMs);
#else
    Q_UNUSED(userName)
    Q_UNUSED(timeoutMs)
#endif
}

} // namespace station
