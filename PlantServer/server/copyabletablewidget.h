#ifndef PLANTSERVER_COPYABLETABLEWIDGET_H
#define PLANTSERVER_COPYABLETABLEWIDGET_H

#include <QByteArray>
#include <QTableWidget>

namespace plantserver {

// A table that copies its selected cells on Ctrl+C as tab-separated lines:
// every cell text followed by a tab, rows separated by a line feed.
class CopyableTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit CopyableTableWidget(QWidget *parent = nullptr);

    void copyCells();
    QByteArray copiedBytes() const { return mByteArray; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QByteArray mByteArray;
};

} // namespace plantserver

#endif
