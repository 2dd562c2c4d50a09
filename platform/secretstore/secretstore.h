#ifndef SECRETSTORE_H
#define SECRETSTORE_H

#include <QString>

// The desktop's secret store, where a remembered password lives instead of a
// settings file. Entries are kept per service (one per program) and key.
// Calls wait for the store at most timeoutMs (it answers asynchronously; the
// event loop keeps running meanwhile). Without a store every call fails.
class SecretStore
{
public:
    static constexpr int DefaultTimeoutMs = 2000;

    explicit SecretStore(const QString &service);

    static bool isAvailable();
    // Whether a password written now would be kept: false without a store,
    // or when it refuses or does not answer. The store is asked once.
    static bool canStore(int timeoutMs = DefaultTimeoutMs);
    // The stored password under key, or an empty text.
    QString read(const QString &key, int timeoutMs = DefaultTimeoutMs) const;
    bool write(const QString &key, const QString &password, int timeoutMs = DefaultTimeoutMs) const;
    void remove(const QString &key, int timeoutMs = DefaultTimeoutMs) const;

    // Tests turn the store off to take the path of a desktop without one.
    static void setDisabled(bool disabled);

private:
    QString m_service;
};

#endif
