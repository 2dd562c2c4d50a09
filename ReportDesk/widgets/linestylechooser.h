#ifndef LINESTYLECHOOSER_H
#define LINESTYLECHOOSER_H

#include <QList>
#include <QWidget>

#include <qcustomplot.h>

class LineStyleWidget;
class QVBoxLayout;

// The pane beside the trend chart with one row per graph; the newest row
// stands on top.
class LineStyleChooser : public QWidget {
    Q_OBJECT

public:
    explicit LineStyleChooser(QWidget *parent = nullptr);

    void addLineFor(const QString &name, QCPGraph *graph);
    void clearLines();
    QList<LineStyleWidget *> lines() const { return lineWidgets; }

signals:
    void graphStyleChanged(QCPGraph *graph);

private:
    QVBoxLayout *layout_lines;
    QList<LineStyleWidget *> lineWidgets;
};

#endif
