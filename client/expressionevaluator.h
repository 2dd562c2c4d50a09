#ifndef STATION_EXPRESSIONEVALUATOR_H
#define STATION_EXPRESSIONEVALUATOR_H

#include <QString>

#include <memory>

namespace station {

// Evaluates the "#{...}" expressions of page texts (component tooltips, tag
// table cells). Each evaluator keeps one script engine holding only the
// standard globals, made on first use, with a budget of statements and of
// time per evaluation, so an expression that loops or grows for ever is
// stopped. An empty loop such as "for(;;){}" runs no statement an agent
// could count; only the engine's event processing can stop it, and that
// must not run the page's events. So the engines of all evaluators run in
// one shared evaluation thread. Whatever does not end in a finite number is
// NaN.
class ExpressionEvaluator {
public:
    static constexpr int DefaultStepBudget = 100000;
    static constexpr int DefaultTimeBudgetMs = 200;
    // How long a caller waits beyond the time budget for an evaluation that
    // is stuck in the engine's own code (which no budget interrupts) before
    // it shows NaN and stops waiting on the evaluation thread.
    static constexpr int StuckGraceMs = 1000;

    ExpressionEvaluator();
    ~ExpressionEvaluator();
    ExpressionEvaluator(const ExpressionEvaluator &) = delete;
    ExpressionEvaluator &operator=(const ExpressionEvaluator &) = delete;

    // Blocks for at most the time budget plus the grace.
    double evaluate(const QString &expression);

    // The text with every closed "#{...}" replaced by its value with two
    // decimals ("nan" when not a finite number); an empty or unclosed one
    // stays as written.
    QString replaceExpressions(const QString &text);

    // The index of the "}" closing the "#{" at from (braces inside nest),
    // -1 when it is not closed.
    static int expressionEnd(const QString &text, int from);

    class Worker;

private:
    std::shared_ptr<Worker> m_worker; // used and destroyed in the evaluation thread
    struct Call;
    std::shared_ptr<Call> m_pending; // an evaluation given up on, not ended yet
    bool m_started = false; // the worker has been handed to the thread
};

} // namespace station

#endif
