#include "expressionevaluator.h"

#include <QElapsedTimer>
#include <QScriptEngine>
#include <QScriptEngineAgent>
#include <QTimer>

#include <cmath>
#include <memory>

namespace station {

namespace {

// Counts the statements and calls an evaluation runs and aborts it past the
// budget.
class StepAgent : public QScriptEngineAgent {
public:
    using QScriptEngineAgent::QScriptEngineAgent;

    void positionChange(qint64, int, int) override { check(); }
    void functionEntry(qint64) override { check(); }

    int steps = 0;

private:
    void check()
    {
        if (++steps > ExpressionEvaluator::DefaultStepBudget)
            engine()->abortEvaluation(QScriptValue(qQNaN()));
    }
};

} // namespace

// Created in the GUI thread and moved; its engine is made, used and deleted
// in the evaluation thread only.
class ExpressionEvaluator::Worker : public QObject {
public:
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
        // Lets the deadline timer of this thread fire inside a long evaluation.
        m_engine->setProcessEventsInterval(10);
        m_deadline.reset(new QTimer);
        m_deadline->setSingleShot(true);
        QObject::connect(m_deadline.get(), &QTimer::timeout, m_engine.get(),
            [this] { m_engine->abortEvaluation(QScriptValue(qQNaN())); });
    }

    void shutdown()
    {
        m_deadline.reset();
        m_engine.reset();
    }

    double run(const QString &expression)
    {
        m_agent->steps = 0;
        m_deadline->start(DefaultTimeBudgetMs);
        const QScriptValue result = m_engine->evaluate(expression);
        m_deadline->stop();
        if (m_engine->hasUncaughtException())
            m_engine->clearExceptions();
        const double value = result.isError() ? qQNaN() : result.toNumber();
        return std::isfinite(value) ? value : qQNaN();
    }

private:
    std::unique_ptr<QScriptEngine> m_engine;
    StepAgent *m_agent = nullptr;
    std::unique_ptr<QTimer> m_deadline;
};

ExpressionEvaluator::ExpressionEvaluator()
    : m_worker(new Worker)
{
    m_thread.setObjectName(QStringLiteral("expressions"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->init(); }, Qt::BlockingQueuedConnection);
}

ExpressionEvaluator::~ExpressionEvaluator()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

double ExpressionEvaluator::evaluate(const QString &expression)
{
    double value = qQNaN();
    QMetaObject::invokeMethod(
        m_worker, [this, &expression, &value] { value = m_worker->run(expression); },
        Qt::BlockingQueuedConnection);
    return value;
}

} // namespace station
