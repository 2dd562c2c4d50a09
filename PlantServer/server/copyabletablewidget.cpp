/*
 * Copies the selected cells to the clipboard as plain UTF-8 text on Ctrl+C and keeps the same
 * bytes for copiedBytes(); every other key goes to QTableWidget.
 */
#include "copyabletablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

namespace plantserver {

CopyableTableWidget::CopyableTableWidget(QWidget *parent)
    : QTableWidget(parent)
{
}

void CopyableTableWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        copyCells();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CopyableTableWidget::copyCells()
{
    mByteArray.clear();
    int lastRow = -1;
    bool first = true;
    // A line feed goes in whenever the row changes between consecutive items in selectedItems()
    // order. Cells A and B in row 0 and C in row 1 give "A\tB\t\nC\t".
    for (const QTableWidgetItem *item : selectedItems()) {
        if (!first && item->row() != lastRow)
            mByteArray.append('\n');
        first = false;
        lastRow = item->row();
        mByteArray.append(item->text().toUtf8());
        mByteArray.append('\t');
    }
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), mByteArray);
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace plantserver
