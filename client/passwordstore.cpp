/*
 * Forwards each password call to SecretStore: the static checks go to it directly, while read,
 * write and remove each build a fresh store under one fixed service name.
 */
#include "passwordstore.h"

#include "secretstore.h"

namespace station {

namespace {

// Every call uses the same service name, so a password written by one call is found by the next.
SecretStore store()
{
    return SecretStore(QStringLiteral("Halvoren StationView"));
}

} // namespace

bool PasswordStore::isAvailable()
{
    return SecretStore::isAvailable();
}

bool PasswordStore::canStore(int timeoutMs)
{
    return SecretStore::canStore(timeoutMs);
}

void PasswordStore::setDisabled(bool disabled)
{
    SecretStore::setDisabled(disabled);
}

QString PasswordStore::read(const QString &userName, int timeoutMs)
{
    return store().read(userName, timeoutMs);
}

bool PasswordStore::write(const QString &userName, const QString &password, int timeoutMs)
{
    return store().write(userName, password, timeoutMs);
}

void PasswordStore::remove(const QString &userName, int timeoutMs)
{
    store().remove(userName, timeoutMs);
}

} // namespace station
