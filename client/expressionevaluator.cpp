#include "expressionevaluator.h"

#include "expressionbudget.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QScriptEngine>
#include <QScriptEngineAgent>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <cmath>
#include <deque>
#include <functional>

namespace station {

namespace {

// Runs the evaluations of all evaluators one after the other. Not an event
// loop: an engine's event processing during a long evaluation must run its
// own deadline timer and nothing else, never another evaluation.
class EvaluationThread : public QThread {
public:
    EvaluationThread()
    {
        setObjectName(QStringLiteral("expressions"));
        m_clock.start();
    }

    void post(std::function<void()> job)
    {
        QMutexLocker lock(&m_mutex);
        m_jobs.push_back(std::move(job));
        m_wake.wakeOne();
    }

    void stop()
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_wake.wakeOne();
    }

    bool idle() const
    {
        QMutexLocker lock(&m_mutex);
        return m_jobs.empty() && m_jobStartedAt.load() < 0;
    }

    // True while one evaluation has run longer than limitMs.
    bool busyLongerThan(qint64 limitMs) const
    {
        const qint64 since = m_jobStartedAt.load();
        return since >= 0 && m_clock.elapsed() - since > limitMs;
    }

protected:
    void run() override
    {
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker lock(&m_mutex);
                while (m_jobs.empty() && !m_stopping)
                    m_wake.wait(&m_mutex);
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_jobStartedAt = m_clock.elapsed(); // with the queue, for idle()
            }
            job();
            job = nullptr; // what it held goes in this thread
            m_jobStartedAt = -1;
        }
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_jobStartedAt { -1 };
};

bool g_threadGone = false;

// The shared thread, started on first use; stopped when the program ends.
struct ThreadHolder {
    ThreadHolder()
    {
        thread->start();
    }
    ~ThreadHolder()
    {
        g_threadGone = true;
        thread->stop();
        // A thread stuck in a built-in call is left to the ending process:
        // destroying a running QThread aborts it.
        if (thread->wait(ExpressionEvaluator::DefaultTimeBudgetMs + ExpressionEvaluator::StuckGraceMs))
            delete thread;
    }
    EvaluationThread *thread = new EvaluationThread;
};

EvaluationThread *evaluationThread()
{
    if (g_threadGone)
        return nullptr;
    static ThreadHolder holder;
    return holder.thread;
}

// Counts the statements and calls an evaluation runs and aborts it past the
// budget of steps or of time. The time is checked here too: the deadline
// timer fires only when the engine processes events, which it first does
// after a thousand loop turns, and a loop whose turns each call a costly
// built-in would run far past the budget until then.
class StepAgent : public QScriptEngineAgent {
public:
    using QScriptEngineAgent::QScriptEngineAgent;

    void positionChange(qint64, int, int) override { check(); }
    void functionEntry(qint64) override { check(); }
    void functionExit(qint64, const QScriptValue &) override { check(); }

    bool aborted() const { return m_aborted; }

    void start()
    {
        m_steps = 0;
        m_aborted = false;
        m_deadline.setRemainingTime(ExpressionEvaluator::DefaultTimeBudgetMs);
    }

private:
    void check()
    {
        if (m_aborted)
            return;
        if (++m_steps >= ExpressionEvaluator::DefaultStepBudget || m_deadline.hasExpired()) {
            m_aborted = true;
            engine()->abortEvaluation(QScriptValue(qQNaN()));
        }
    }

    int m_steps = 0;
    bool m_aborted = false;
    QDeadlineTimer m_deadline;
};

} // namespace

// Made in the caller's thread; its engine is made, used and deleted in the
// evaluation thread only.
class ExpressionEvaluator::Worker {
public:
    struct Result {
        double value;
        bool exhausted; // stopped by the step or time budget
    };

    Result run(const QString &expression)
    {
        if (!m_engine)
            init();
        m_timedOut = false;
        m_agent->start();
        m_deadline->start(DefaultTimeBudgetMs);
        // A context of its own: names an expression declares do not outlive it.
        m_engine->pushContext();
        const QScriptValue result = m_engine->evaluate(expression);
        m_engine->popContext();
        m_deadline->stop();
        if (m_engine->hasUncaughtException())
            m_engine->clearExceptions();
        // An object is not read: its valueOf would run outside the budget.
        const double value = result.isNumber() || result.isBool() || result.isString() ? result.toNumber() : qQNaN();
        return { std::isfinite(value) ? value : qQNaN(), m_timedOut || m_agent->aborted() };
    }

private:
    void init()
    {
        m_engine.reset(new QScriptEngine);
        // The script host's extras (console printing, the collector) are no
        // part of a page's arithmetic.
        QScriptValue global = m_engine->globalObject();
        for (const char *name : { "print", "gc", "version" })
            global.setProperty(QLatin1String(name), QScriptValue());
        m_agent = new StepAgent(m_engine.get()); // the engine deletes it
        m_engine->setAgent(m_agent);
        // Lets the deadline timer of this thread fire inside a long
        // evaluation, and makes an abort take effect within this interval.
        m_engine->setProcessEventsInterval(10);
        m_deadline.reset(new QTimer);
        m_deadline->setSingleShot(true);
        QScriptEngine *engine = m_engine.get();
        QObject::connect(m_deadline.get(), &QTimer::timeout, engine, [this, engine] {
            m_timedOut = true;
            engine->abortEvaluation(QScriptValue(qQNaN()));
        });
    }

    std::unique_ptr<QTimer> m_deadline; // before the engine: stopped first
    std::unique_ptr<QScriptEngine> m_engine;
    StepAgent *m_agent = nullptr;
    bool m_timedOut = false;
};

struct ExpressionEvaluator::Call {
    QMutex mutex;
    QWaitCondition done;
    bool finished = false;
    bool exhausted = false;
    double value = qQNaN();
};

ExpressionEvaluator::ExpressionEvaluator()
    : m_worker(std::make_shared<Worker>())
{
}

ExpressionEvaluator::~ExpressionEvaluator()
{
    // The engine goes in the thread that made it, after any evaluation of
    // it still running there.
    EvaluationThread *thread = m_started ? evaluationThread() : nullptr;
    if (thread)
        thread->post([worker = std::move(m_worker)]() mutable { worker.reset(); });
}

std::optional<double> ExpressionEvaluator::evaluate(const QString &expression, const QString &key)
{
    QElapsedTimer spent;
    spent.start();
    struct Charge {
        ExpressionBudget *budget;
        QElapsedTimer &timer;
        ~Charge()
        {
            if (budget)
                budget->charge(timer.nsecsElapsed());
        }
    } charge { m_budget, spent };

    if (m_budget && m_budget->hasFailed(key))
        return qQNaN();
    EvaluationThread *thread = evaluationThread();
    if (m_pending) {
        QMutexLocker lock(&m_pending->mutex);
        if (!m_pending->finished) {
            if (!m_budget)
                return qQNaN();
            // Still running from an earlier pass: nothing waits on it.
            if (!thread || !thread->busyLongerThan(DefaultTimeBudgetMs + StuckGraceMs))
                return std::nullopt;
            m_budget->markFailed(m_pendingKey); // stuck in a built-in call
        } else if (m_budget && m_pending->exhausted) {
            m_budget->markFailed(m_pendingKey);
        }
    }
    m_pending.reset();
    if (m_budget && m_budget->hasFailed(key))
        return qQNaN();
    if (const std::shared_ptr<Call> other = m_budget ? m_budget->running(key) : nullptr) {
        // The same expression of another item, from an earlier pass.
        QMutexLocker lock(&other->mutex);
        if (!other->finished) {
            if (!thread || !thread->busyLongerThan(DefaultTimeBudgetMs + StuckGraceMs))
                return std::nullopt;
            m_budget->markFailed(key);
            return qQNaN();
        }
        if (other->exhausted) {
            m_budget->markFailed(key);
            return qQNaN();
        }
        lock.unlock();
        m_budget->forget(key);
    }
    if (m_budget && m_budget->spent())
        return std::nullopt;
    if (!thread || thread->busyLongerThan(DefaultTimeBudgetMs + StuckGraceMs))
        return qQNaN();
    m_started = true;
    auto call = std::make_shared<Call>();
    thread->post([worker = m_worker, call, expression] {
        const Worker::Result result = worker->run(expression);
        QMutexLocker lock(&call->mutex);
        call->value = result.value;
        call->exhausted = result.exhausted;
        call->finished = true;
        call->done.wakeAll();
    });
    QMutexLocker lock(&call->mutex);
    QDeadlineTimer deadline(m_budget ? m_budget->remainingMs() : DefaultTimeBudgetMs + StuckGraceMs);
    while (!call->finished) {
        if (!call->done.wait(&call->mutex, deadline))
            break;
    }
    const bool finished = call->finished;
    const bool exhausted = call->exhausted;
    const double value = call->value;
    lock.unlock();
    if (m_budget)
        m_budget->evaluated(key, finished);
    if (!finished) {
        m_pending = call;
        m_pendingKey = key;
        if (m_budget) {
            m_budget->setRunning(key, call);
            return std::nullopt; // its end is looked at in a later pass
        }
        qWarning() << "Expression still running after" << DefaultTimeBudgetMs + StuckGraceMs
                   << "ms, shown as nan:" << expression.left(80);
        return qQNaN();
    }
    if (m_budget && exhausted)
        m_budget->markFailed(key);
    return value;
}

bool ExpressionEvaluator::idle()
{
    EvaluationThread *thread = evaluationThread();
    return !thread || thread->idle();
}

QStringList ExpressionEvaluator::expressionKeys(const QString &text)
{
    QStringList keys;
    int at = text.indexOf(QLatin1String("#{"));
    while (at >= 0) {
        const int end = expressionEnd(text, at);
        if (end < 0)
            break;
        keys << text.mid(at + 2, end - at - 2);
        at = text.indexOf(QLatin1String("#{"), end + 1);
    }
    return keys;
}

int ExpressionEvaluator::expressionEnd(const QString &text, int from)
{
    int depth = 1;
    for (int i = from + 2; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            ++depth;
        } else if (text.at(i) == QLatin1Char('}') && --depth == 0) {
            return i;
        }
    }
    return -1;
}

std::optional<QString> ExpressionEvaluator::replaceExpressions(const QString &text, const QStringList &keys)
{
    int at = text.indexOf(QLatin1String("#{"));
    if (at < 0)
        return text;
    ExpressionBudget::Pass pass(m_budget);
    // Values put in for tags hold no braces, so the page's expressions and
    // these match one for one; should they not, each names itself.
    const bool keyed = keys.size() == expressionKeys(text).size();
    int index = 0;
    QString out;
    out.reserve(text.size());
    int from = 0;
    while (at >= 0) {
        const int end = expressionEnd(text, at);
        if (end < 0)
            break; // unclosed: the rest stays as written
        out += text.midRef(from, at - from);
        if (end > at + 2) {
            const QString expression = text.mid(at + 2, end - at - 2);
            const std::optional<double> value = evaluate(expression, keyed ? keys.at(index) : expression);
            if (!value)
                return std::nullopt;
            out += QString::number(*value, 'f', 2);
        } else {
            out += QLatin1String("#{}");
        }
        ++index;
        from = end + 1;
        at = text.indexOf(QLatin1String("#{"), from);
    }
    out += text.midRef(from);
    return out;
}

} // namespace station
