#ifndef STATION_EXPRESSIONEVALUATOR_H
#define STATION_EXPRESSIONEVALUATOR_H

#include <QString>
#include <QThread>

namespace station {

// Evaluates the "#{...}" expressions of page texts: one script engine kept
// for its owner's lifetime, holding only the standard globals, with a budget
// of statements and of time per evaluation, so an expression that loops or
// grows for ever is stopped. The engine runs in a thread of its own: an
// empty loop runs no statement an agent could count, and only the engine's
// event processing, which must not run the page's events, can stop it.
// Whatever does not end in a finite number is NaN.
class ExpressionEvaluator {
public:
    static constexpr int DefaultStepBudget = 100000;
    static constexpr int DefaultTimeBudgetMs = 200;

    ExpressionEvaluator();
    ~ExpressionEvaluator();
    ExpressionEvaluator(const ExpressionEvaluator &) = delete;
    ExpressionEvaluator &operator=(const ExpressionEvaluator &) = delete;

    // Blocks for at most the time budget.
    double evaluate(const QString &expression);

    class Worker;

private:
    QThread m_thread;
    Worker *m_worker; // lives in m_thread, deleted after it ended
};

} // namespace station

#endif
