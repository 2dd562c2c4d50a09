#include "loginthrottle.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace plantserver {

void LoginThrottle::setDelays(int baseMs, int maxMs)
{
    m_base = qMax(0, baseMs);
    m_max = qMax(m_base, maxMs);
}

QString LoginThrottle::keyOf(const QString &user, const QString &address)
{
    return user + QChar(0) + address;
}

void LoginThrottle::forgetQuiet(qint64 nowMs)
{
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->notBefore + ForgetAfterMs < nowMs)
            it = m_pairs.erase(it);
        else
            ++it;
    }
    if (m_pairs.size() < MaxPairs)
        return;
    // Still full: the pairs quiet for longest go, down to three quarters.
    std::vector<qint64> times;
    times.reserve(size_t(m_pairs.size()));
    for (const Pair &p : qAsConst(m_pairs))
        times.push_back(p.notBefore);
    const size_t cut = times.size() - size_t(MaxPairs) * 3 / 4;
    std::nth_element(times.begin(), times.begin() + cut, times.end());
    const qint64 limit = times[cut];
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->notBefore < limit)
            it = m_pairs.erase(it);
        else
            ++it;
    }
}

qint64 LoginThrottle::book(const QString &user, const QString &address, qint64 nowMs, qint64 *step)
{
    const QString key = keyOf(user, address);
    auto it = m_pairs.find(key);
    if (it != m_pairs.end() && it->notBefore + ForgetAfterMs < nowMs) {
        m_pairs.erase(it);
        it = m_pairs.end();
    }
    if (it == m_pairs.end()) {
        if (m_pairs.size() >= MaxPairs)
            forgetQuiet(nowMs);
        it = m_pairs.insert(key, Pair());
    }
    Pair &pair = *it;
    qint64 delay = 0;
    if (pair.attempts > 0) {
        delay = m_base;
        for (int i = 1; i < pair.attempts && delay < m_max; ++i)
            delay *= 2;
        delay = qMin<qint64>(delay, m_max);
    }
    ++pair.attempts;
    pair.notBefore = qMax(nowMs, pair.notBefore) + delay;
    if (step)
        *step = delay;
    return pair.notBefore - nowMs;
}

void LoginThrottle::succeeded(const QString &user, const QString &address)
{
    m_pairs.remove(keyOf(user, address));
}

} // namespace plantserver
