#ifndef PLANTSERVER_LOGINTHROTTLE_H
#define PLANTSERVER_LOGINTHROTTLE_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace plantserver {

// Slows password guessing down without slowing correct logins. Logins are
// lined up per user name and address and checked one at a time, each after
// the outcome of the one before: after a success the next goes at once,
// after a failure not before the wait has run out, counted from that
// failure, twice as long as after the failure before, from the base delay up
// to the longest. A login that comes once the wait is over is checked at
// once; one that comes during it waits only for the rest. So parallel or
// pipelined guesses gain nothing, while stations that share one account and
// one address (a control room behind one gateway) only wait for each other's
// checks. A success clears the failures; other names and addresses are never
// slowed.
class LoginThrottle
{
public:
    static constexpr int DefaultDelayMs = 500;
    static constexpr int DefaultMaxDelayMs = 30000;
    // A pair without an attempt for this long starts afresh.
    static constexpr qint64 ForgetAfterMs = 15 * 60 * 1000;
    // Idle pairs remembered at most; past it the longest quiet ones go.
    static constexpr int MaxPairs = 10000;

    enum class Outcome { Success, Failure, Dropped };

    // What next() hands out for one login.
    struct Step
    {
        enum Kind { Check, Held } kind = Check;
        int ticket = 0;
        QString user;
        QString address;
        qint64 delayMs = 0; // Held: the wait after the pair's last failure
    };

    void setDelays(int baseMs, int maxMs);
    int baseDelay() const { return m_base; }
    int maxDelay() const { return m_max; }

    // A login (ticket, the caller's number for it) joins its pair's line.
    void arrive(const QString &user, const QString &address, int ticket, qint64 nowMs);
    // The logins that may be checked now (Check: at most one per pair, which
    // is then in check until its outcome), and once for each login that a
    // failure holds back (Held). *wakeInMs: ms until a held login is due,
    // -1 when none is.
    QList<Step> next(qint64 nowMs, qint64 *wakeInMs);
    // The check of the pair's login ended; Dropped: it was never made (its
    // station left), nothing is counted.
    void finished(const QString &user, const QString &address, Outcome outcome, qint64 nowMs);

    int pairCount() const { return m_pairs.size(); }
    int waitingCount() const;

private:
    struct Waiting
    {
        int ticket = 0;
        bool told = false; // a Held step was handed out for it
    };
    struct Pair
    {
        QString user;
        QString address;
        int failures = 0; // since the last success
        qint64 lastFailure = 0;
        qint64 lastSeen = 0;
        bool checking = false;
        QList<Waiting> line;
    };
    static QString keyOf(const QString &user, const QString &address);
    qint64 delayAfter(int failures) const;
    void forgetQuiet(qint64 nowMs);

    QHash<QString, Pair> m_pairs;
    QSet<QString> m_lined; // pairs with logins waiting
    int m_base = DefaultDelayMs;
    int m_max = DefaultMaxDelayMs;
};

} // namespace plantserver

#endif
