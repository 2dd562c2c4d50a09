#ifndef STATION_PASSWORDSTORE_H
#define STATION_PASSWORDSTORE_H

#include <QString>

namespace station {

// The desktop's secret store, where a remembered login password lives instead
// of the settings file. Calls wait for the store at most timeoutMs (the store
// answers asynchronously; the event loop keeps running meanwhile). Without a
// store every call fails and nothing is remembered.
class PasswordStore
{
public:
    static constexpr int DefaultTimeoutMs = 2000;

    static bool isAvailable();
    // Whether a password written now would be kept: false without a store,
    // or when it refuses or does not answer. The store is asked once.
    static bool canStore(int timeoutMs = DefaultTimeoutMs);
    // The stored password of the user, or an empty text.
    static QString read(const QString &userName, int timeoutMs = DefaultTimeoutMs);
    static bool write(const QString &userName, const QString &password, int timeoutMs = DefaultTimeoutMs);
    static void remove(const QString &userName, int timeoutMs = DefaultTimeoutMs);

    // Tests turn the store off to take the path of a desktop without one.
    static void setDisabled(bool disabled);
};

} // namespace station

#endif
