#ifndef PLANTSERVER_LOGINTHROTTLE_H
#define PLANTSERVER_LOGINTHROTTLE_H

#include <QHash>
#include <QString>

namespace plantserver {

// Slows password guessing down. Attempts are kept per user name and address:
// after the first attempt without success each further one waits, twice as
// long as the one before, from the base delay up to the longest, and the
// waits of one pair follow each other, so pipelined or parallel guesses gain
// nothing. A success clears the pair; other names and addresses are never
// slowed by it.
class LoginThrottle
{
public:
    static constexpr int DefaultDelayMs = 500;
    static constexpr int DefaultMaxDelayMs = 30000;
    // A pair without an attempt for this long starts afresh.
    static constexpr qint64 ForgetAfterMs = 15 * 60 * 1000;
    // Pairs remembered at most; past it the longest quiet ones go.
    static constexpr int MaxPairs = 10000;

    void setDelays(int baseMs, int maxMs);
    int baseDelay() const { return m_base; }
    int maxDelay() const { return m_max; }

    // Books an attempt at nowMs: the ms until it may be checked. *step gets
    // this attempt's own delay (0 for the first of a pair).
    qint64 book(const QString &user, const QString &address, qint64 nowMs, qint64 *step = nullptr);
    void succeeded(const QString &user, const QString &address);
    int pairCount() const { return m_pairs.size(); }

private:
    struct Pair
    {
        int attempts = 0;     // since the last success
        qint64 notBefore = 0; // when the last booked attempt is checked
    };
    static QString keyOf(const QString &user, const QString &address);
    void forgetQuiet(qint64 nowMs);

    QHash<QString, Pair> m_pairs;
    int m_base = DefaultDelayMs;
    int m_max = DefaultMaxDelayMs;
};

} // namespace plantserver

#endif
