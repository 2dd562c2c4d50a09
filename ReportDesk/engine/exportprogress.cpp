/*
 * Drives the progress dialog of one export. The constructor decides once whether a dialog exists.
 * carryOn refreshes the dialog every m_step rows and reads its cancel flag. The destructor closes
 * the dialog.
 */
#include "exportprogress.h"

#include <QApplication>
#include <QThread>

#include "exportprogressdialog.h"

namespace {
const qint64 kUnknownTotalStep = 5000;
}

ExportProgress::ExportProgress(qint64 totalRows, bool withProgress)
    : m_total(totalRows)
    , m_step(totalRows > 0 ? qMax<qint64>(1, totalRows / 100) : kUnknownTotalStep)
{
    if (withProgress && qobject_cast<QApplication *>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        m_dialog.reset(new ExportProgressDialog);
        m_dialog->show();
    }
}

ExportProgress::~ExportProgress()
{
    if (m_dialog)
        m_dialog->close();
}

bool ExportProgress::carryOn(qint64 row)
{
    if (!m_dialog || row % m_step != 0)
        return !m_cancelled;
    // the bar counts in ints; a total past that shows in thousands
    const qint64 scale = m_total > INT_MAX ? 1000 : 1;
    const qint64 total = m_total > 0 ? m_total : 0; // 0: a busy bar
    m_dialog->setProgressState(int(qMin(row, total) / scale), int(total / scale));
    QCoreApplication::processEvents();
    m_cancelled = m_dialog->isCancelled();
    return !m_cancelled;
}
