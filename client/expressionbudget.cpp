/*
 * Passes nest by a depth count. Only the outermost beginPass clears the time used and counts a
 * pass, so nested refreshes share one 50 ms budget.
 */
#include "expressionbudget.h"

#include <QDebug>

namespace station {

void ExpressionBudget::beginPass()
{
    if (m_depth++ == 0) {
        m_usedNs = 0;
        ++m_passes;
    }
}

void ExpressionBudget::endPass()
{
    // An endPass with no open pass is ignored, so the depth never goes negative.
    if (m_depth > 0)
        --m_depth;
}

ExpressionBudget::Pass::Pass(ExpressionBudget *budget)
    : m_budget(budget)
{
    if (m_budget)
        m_budget->beginPass();
}

ExpressionBudget::Pass::~Pass()
{
    if (m_budget)
        m_budget->endPass();
}

int ExpressionBudget::remainingMs() const
{
    const qint64 left = qint64(PassBudgetMs) * 1000000 - m_usedNs;
    // Rounds up, e.g. 800000 ns left gives 1 ms; only a budget fully used gives 0.
    return left <= 0 ? 0 : int((left + 999999) / 1000000);
}

void ExpressionBudget::markFailed(const QString &key)
{
    // Each key is warned about once until clear() is called.
    if (m_failed.contains(key))
        return;
    m_failed.insert(key);
    qWarning().noquote() << "Expression ran out of its budget, shown as nan while the page is open:"
                         << key.left(80);
}

} // namespace station
