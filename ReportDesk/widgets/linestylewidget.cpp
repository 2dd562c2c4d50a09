/*
 * Builds a row with a visibility check box, a style combo and a read-only name, and applies the
 * user's choices to its graph. The combo sets the graph's line style, replots and then emits
 * graphStyleChanged. The check box shows or hides the graph together with its legend entry.
 */
#include "linestylewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

LineStyleWidget::LineStyleWidget(const QString &name, QCPGraph *g, QWidget *parent)
    : QWidget(parent)
    , graph(g)
{
    layout = new QHBoxLayout(this);
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(5, 0, m.right(), 0);
    comboStyle = new QComboBox(this);
    comboStyle->setFocusPolicy(Qt::StrongFocus);
    comboStyle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The combo order matters: index i becomes QCPGraph::LineStyle(i + 1), so the four entries
    // must follow the enum after lsNone.
    comboStyle->addItem(QIcon(QStringLiteral(":/images/st_line.png")), tr("Line"));
    comboStyle->addItem(QIcon(QStringLiteral(":/images/st_right.png")), tr("StepLeft"));
    comboStyle->addItem(QIcon(QStringLiteral(":/images/st_left.png")), tr("StepRight"));
    comboStyle->addItem(QIcon(QStringLiteral(":/images/st_center.png")), tr("StepCenter"));
    checkVisible = new QCheckBox(this);
    checkVisible->setChecked(true);
    checkVisible->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    lineName = new QLineEdit(name, this);
    lineName->setReadOnly(true);
    layout->addWidget(checkVisible);
    layout->addWidget(comboStyle);
    layout->addWidget(lineName);
    connect(comboStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &LineStyleWidget::setGraphLineStyle);
    connect(checkVisible, &QCheckBox::clicked, this, &LineStyleWidget::setGraphVisible);
}

void LineStyleWidget::setGraphLineStyle(int index)
{
    // Index -1 comes when the combo is emptied. A null graph means the plot has deleted it.
    if (!graph || index < 0)
        return;
    // Example: "StepRight" at index 2 becomes style 3.
    graph->setLineStyle(QCPGraph::LineStyle(index + 1));
    graph->parentPlot()->replot();
    emit graphStyleChanged(graph);
}

void LineStyleWidget::setGraphVisible(bool visible)
{
    if (!graph)
        return;
    graph->setVisible(visible);
    if (visible)
        graph->addToLegend();
    else
        graph->removeFromLegend();
    graph->parentPlot()->replot();
}
