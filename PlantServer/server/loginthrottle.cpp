/*
 * Throttles logins per user and address pair. Each attempt joins its pair's line, only one attempt
 * per pair is checked at a time, and after failures the next check waits a delay that doubles from
 * the base to the max. arrive queues a ticket. next returns a Check step for each due head, a
 * single Held notice for a head that must wait, and the time until the earliest wait ends.
 * finished records the result and puts the pair back among the lined keys if more attempts wait.
 * Idle pairs are forgotten after ForgetAfterMs, or sooner once the table reaches MaxPairs.
 */
#include "loginthrottle.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace plantserver {

void LoginThrottle::setDelays(int baseMs, int maxMs)
{
    // A negative base becomes 0, and max is never below base.
    m_base = qMax(0, baseMs);
    m_max = qMax(m_base, maxMs);
}

QString LoginThrottle::keyOf(const QString &user, const QString &address)
{
    // The zero character keeps user "ab" at "c" apart from user "a" at "bc".
    return user + QChar(0) + address;
}

qint64 LoginThrottle::delayAfter(int failures) const
{
    if (failures <= 0)
        return 0;
    // Example with base 1000 and max 60000: 1 failure gives 1000, 3 give 4000, and 7 give 64000,
    // capped to 60000. The loop stops doubling once it reaches max, so large failure counts cannot
    // overflow.
    qint64 delay = m_base;
    for (int i = 1; i < failures && delay < m_max; ++i)
        delay *= 2;
    return qMin<qint64>(delay, m_max);
}

int LoginThrottle::waitingCount() const
{
    int n = 0;
    for (const QString &key : m_lined)
        n += m_pairs.value(key).line.size();
    return n;
}

void LoginThrottle::forgetQuiet(qint64 nowMs)
{
    // Only idle pairs go: a login in check or in line keeps its pair.
    auto idle = [](const Pair &p) { return !p.checking && p.line.isEmpty(); };
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (idle(*it) && it->lastSeen + ForgetAfterMs < nowMs)
            it = m_pairs.erase(it);
        else
            ++it;
    }
    if (m_pairs.size() < MaxPairs)
        return;
    // Still full: the idle pairs quiet for longest go, down to three quarters.
    std::vector<qint64> times;
    times.reserve(size_t(m_pairs.size()));
    for (const Pair &p : qAsConst(m_pairs))
        if (idle(p))
            times.push_back(p.lastSeen);
    const size_t keep = size_t(MaxPairs) * 3 / 4;
    if (times.size() + keep <= size_t(m_pairs.size()))
        return; // all busy: nothing may go
    // Busy pairs all stay, so keep minus busy idle pairs must survive and cut is how many idle
    // pairs go. Example with keep 6, 2 busy and 6 idle: 4 stay, so cut is 2. After nth_element,
    // times[cut] is the lastSeen of the oldest survivor. Pairs strictly older go, and ties with it
    // stay.
    const size_t cut = times.size() - (keep - (size_t(m_pairs.size()) - times.size()));
    std::nth_element(times.begin(), times.begin() + cut, times.end());
    const qint64 limit = times[cut];
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (idle(*it) && it->lastSeen < limit)
            it = m_pairs.erase(it);
        else
            ++it;
    }
}

void LoginThrottle::arrive(const QString &user, const QString &address, int ticket, qint64 nowMs)
{
    const QString key = keyOf(user, address);
    auto it = m_pairs.find(key);
    // An idle pair that has been quiet too long is dropped here, so its old failures no longer
    // delay this login.
    if (it != m_pairs.end() && !it->checking && it->line.isEmpty() && it->lastSeen + ForgetAfterMs < nowMs) {
        m_pairs.erase(it);
        it = m_pairs.end();
    }
    if (it == m_pairs.end()) {
        // If every pair is busy nothing is freed, and the insert still goes ahead.
        if (m_pairs.size() >= MaxPairs)
            forgetQuiet(nowMs);
        Pair pair;
        pair.user = user;
        pair.address = address;
        it = m_pairs.insert(key, pair);
    }
    // qMax keeps lastSeen from moving back when calls come with earlier times.
    it->lastSeen = qMax(it->lastSeen, nowMs);
    it->line.append(Waiting{ticket, false});
    m_lined.insert(key);
}

QList<LoginThrottle::Step> LoginThrottle::next(qint64 nowMs, qint64 *wakeInMs)
{
    QList<Step> steps;
    qint64 wake = -1;
    for (auto k = m_lined.begin(); k != m_lined.end();) {
        Pair &pair = m_pairs[*k];
        if (pair.checking || pair.line.isEmpty()) {
            // A pair under check stays listed while attempts wait behind it; an empty line leaves
            // the list.
            k = pair.line.isEmpty() ? m_lined.erase(k) : std::next(k);
            continue;
        }
        Waiting &head = pair.line.first();
        const qint64 wait = delayAfter(pair.failures);
        // With no failures the head is due at once.
        const qint64 due = pair.failures > 0 ? pair.lastFailure + wait : nowMs;
        if (nowMs < due) {
            // Held is reported once per head ticket, not on every call to next.
            if (!head.told) {
                head.told = true;
                steps.append(Step{Step::Held, head.ticket, pair.user, pair.address, wait});
            }
            const qint64 in = due - nowMs;
            // wake ends as the shortest wait, or -1 if no head is held.
            wake = wake < 0 ? in : qMin(wake, in);
            ++k;
            continue;
        }
        steps.append(Step{Step::Check, head.ticket, pair.user, pair.address, 0});
        pair.line.removeFirst();
        // No other ticket of this pair is handed out until finished clears this.
        pair.checking = true;
        k = pair.line.isEmpty() ? m_lined.erase(k) : std::next(k);
    }
    if (wakeInMs)
        *wakeInMs = wake;
    return steps;
}

void LoginThrottle::finished(const QString &user, const QString &address, Outcome outcome, qint64 nowMs)
{
    auto it = m_pairs.find(keyOf(user, address));
    if (it == m_pairs.end())
        return;
    Pair &pair = *it;
    pair.checking = false;
    pair.lastSeen = qMax(pair.lastSeen, nowMs);
    switch (outcome) {
    case Outcome::Success:
        pair.failures = 0;
        break;
    case Outcome::Failure:
        ++pair.failures;
        pair.lastFailure = nowMs;
        break;
    // A dropped attempt leaves failures and lastFailure as they were, so the delay still applies.
    case Outcome::Dropped:
        break;
    }
    // next skipped the pair while it was being checked; listing it again lets next check its new
    // head.
    if (!pair.line.isEmpty())
        m_lined.insert(it.key());
}

} // namespace plantserver
