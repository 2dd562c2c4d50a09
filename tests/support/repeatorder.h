#ifndef SCADA_REPEATORDER_H
#define SCADA_REPEATORDER_H

// Header-only, no moc: the tests that use it link different libraries.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace testsupport {

// Checks the spacing of a signal that repeats at a set interval by order, not
// by a clock. At each emission two marks of the test's own are started: one
// due after half the interval, one after one and a half. The next emission
// must come after the first mark and before the second. Timers of one thread
// fire in the order they fall due, however late a busy machine runs them, so
// load cannot break this; an emission at another interval (none at all, half
// of it, twice it, a default instead of the setting) does.
//
// The program restarts its timer just before it emits and the marks start
// right after: the next emission falls due between 95 % and 105 % (a coarse
// timer's leeway) of the interval after them.
class RepeatOrder : public QObject
{
public:
    template <typename Sender, typename Signal>
    RepeatOrder(const Sender *sender, Signal signal, int intervalMs)
        : m_interval(intervalMs)
    {
        QObject::connect(sender, signal, this, [this] { seen(); });
    }

    // Marks from now for the next emission as well: from the last message
    // before a silence, say.
    void markNow() { mark(m_count + 1); }
    int count() const { return m_count; }
    // What a wait ends on: that many emissions, or one out of order.
    bool reachedOrFaulty(int emissions) const { return m_count >= emissions || !m_faults.isEmpty(); }
    // One line per emission out of order, from the moment that is certain
    // (a wait may end on it); empty while all came between their marks.
    QStringList faults() const { return m_faults; }

private:
    void seen()
    {
        ++m_count;
        const auto gap = m_halfPassed.constFind(m_count);
        if (gap != m_halfPassed.constEnd()) {
            if (!*gap)
                m_faults << QStringLiteral("emission %1 within half the interval").arg(m_count);
            m_halfPassed.remove(m_count);
        }
        mark(m_count + 1);
    }

    void mark(int emission)
    {
        m_halfPassed.insert(emission, false);
        QTimer::singleShot(m_interval / 2, Qt::PreciseTimer, this, [this, emission] {
            if (m_halfPassed.contains(emission))
                m_halfPassed[emission] = true;
        });
        QTimer::singleShot(m_interval * 3 / 2, Qt::PreciseTimer, this, [this, emission] {
            if (m_halfPassed.remove(emission))
                m_faults << QStringLiteral("emission %1 not within one and a half intervals").arg(emission);
        });
    }

    int m_interval;
    int m_count = 0;
    // Emissions awaited between their marks: whether the first has passed.
    QHash<int, bool> m_halfPassed;
    QStringList m_faults;
};

} // namespace testsupport

#endif
