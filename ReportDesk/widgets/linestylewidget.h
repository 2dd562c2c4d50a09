#ifndef LINESTYLEWIDGET_H
#define LINESTYLEWIDGET_H

#include <QPointer>
#include <QWidget>

#include <qcustomplot.h>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;

// One graph's row in the line style pane: visibility, line style, tag name.
// A row whose graph the plot has removed does nothing.
class LineStyleWidget : public QWidget {
    Q_OBJECT

public:
    LineStyleWidget(const QString &name, QCPGraph *graph, QWidget *parent = nullptr);

    QCPGraph *graphOf() const { return graph; }

signals:
    void graphStyleChanged(QCPGraph *graph);

public slots:
    void setGraphLineStyle(int index);
    void setGraphVisible(bool visible);

private:
    QPointer<QCPGraph> graph;
    QHBoxLayout *layout;
    QComboBox *comboStyle;
    QCheckBox *checkVisible;
    QLineEdit *lineName;
};

#endif
