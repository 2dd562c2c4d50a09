#ifndef STATION_EXPRESSIONEVALUATOR_H
#define STATION_EXPRESSIONEVALUATOR_H

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace station {

class ExpressionBudget;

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

    // The page's budget (not owned; null: each evaluation may block for its
    // time budget plus the grace, as off a page).
    void setBudget(ExpressionBudget *budget) { m_budget = budget; }

    // Blocks for at most the time budget plus the grace, or what the page's
    // pass has left. Empty when the pass ran out before a value came: the
    // caller keeps what it showed. key names the expression on its page.
    std::optional<double> evaluate(const QString &expression, const QString &key = QString());

    // The text with every closed "#{...}" replaced by its value with two
    // decimals ("nan" when not a finite number); an empty or unclosed one
    // stays as written. keys are the expressions as the page wrote them
    // (expressionKeys of the text before the tag values went in). Empty
    // when the page's pass ran out first.
    std::optional<QString> replaceExpressions(const QString &text, const QStringList &keys = QStringList());

    // The bodies of the closed "#{...}" of text, in order.
    static QStringList expressionKeys(const QString &text);

    // True while no evaluation is queued or running (tests wait on it).
    static bool idle();

    // The index of the "}" closing the "#{" at from (braces inside nest),
    // -1 when it is not closed.
    static int expressionEnd(const QString &text, int from);

    class Worker;
    struct Call; // one evaluation handed to the evaluation thread

private:
    std::shared_ptr<Worker> m_worker; // used and destroyed in the evaluation thread
    std::shared_ptr<Call> m_pending; // an evaluation given up on, not ended yet
    QString m_pendingKey;
    ExpressionBudget *m_budget = nullptr;
    bool m_started = false; // the worker has been handed to the thread
};

} // namespace station

#endif
