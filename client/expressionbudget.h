#ifndef STATION_EXPRESSIONBUDGET_H
#define STATION_EXPRESSIONBUDGET_H

#include "expressionevaluator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace station {

// What the "#{...}" expressions of one open page may cost: a refresh pass
// waits on them for at most PassBudgetMs of the GUI thread, and an
// expression (named by its text before the tag values go in) that once ran
// out of its own budget is not run again until the page is left.
class ExpressionBudget {
public:
    static constexpr int PassBudgetMs = 50;

    // A refresh pass; nested passes belong to the outermost one.
    void beginPass();
    void endPass();
    class Pass {
    public:
        explicit Pass(ExpressionBudget *budget);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        ExpressionBudget *m_budget;
    };

    // Milliseconds the current pass may still wait; 0 when spent.
    int remainingMs() const;
    bool spent() const { return remainingMs() <= 0; }
    void charge(qint64 nsecs) { m_usedNs += nsecs; }

    bool hasFailed(const QString &key) const { return m_failed.contains(key); }
    void markFailed(const QString &key);
    // An evaluation that outlasted its pass, by key: another item writing
    // the same expression waits for it instead of running it again.
    std::shared_ptr<ExpressionEvaluator::Call> running(const QString &key) const
    {
        return m_running.value(key).lock();
    }
    void setRunning(const QString &key, const std::shared_ptr<ExpressionEvaluator::Call> &call)
    {
        m_running.insert(key, call);
    }
    void forget(const QString &key) { m_running.remove(key); }

    // The page was left: its expressions get their chance again.
    void clear()
    {
        m_failed.clear();
        m_running.clear();
    }
    int passCount() const { return m_passes; }

    // Called after each evaluation handed to the evaluation thread, with
    // the expression's key and whether its value came within the pass.
    using Hook = std::function<void(const QString &key, bool inTime)>;
    void setEvaluationHook(Hook hook) { m_hook = std::move(hook); }
    void evaluated(const QString &key, bool inTime) const
    {
        if (m_hook)
            m_hook(key, inTime);
    }

private:
    QSet<QString> m_failed;
    QHash<QString, std::weak_ptr<ExpressionEvaluator::Call>> m_running;
    qint64 m_usedNs = 0;
    int m_depth = 0;
    int m_passes = 0;
    Hook m_hook;
};

} // namespace station

#endif
