/*
 * Builds the pane by hand: a white scroll area whose contents hold a vertical layout that ends in
 * a stretching spacer. addLineFor inserts each new row at index 0 above the others and forwards
 * its style signal. clearLines takes every row out of both the layout and lineWidgets.
 */
#include "linestylechooser.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "linestylewidget.h"

LineStyleChooser::LineStyleChooser(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LineStyleChooser"));
    resize(377, 153);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    scroll->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 374, 150);
    layout_lines = new QVBoxLayout(contents);
    layout_lines->setObjectName(QStringLiteral("layout_lines"));
    layout_lines->setSpacing(0);
    const QMargins m = layout_lines->contentsMargins();
    layout_lines->setContentsMargins(0, m.top(), m.right(), 3);
    // The spacer stays last and pushes the rows to the top of the pane.
    layout_lines->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(contents);
    grid->addWidget(scroll, 0, 0);
}

void LineStyleChooser::addLineFor(const QString &name, QCPGraph *graph)
{
    // The row is made without a parent; inserting it into the layout reparents it to the contents
    // widget.
    auto *row = new LineStyleWidget(name, graph);
    layout_lines->insertWidget(0, row);
    lineWidgets.append(row);
    connect(row, &LineStyleWidget::graphStyleChanged, this, &LineStyleChooser::graphStyleChanged);
}

void LineStyleChooser::clearLines()
{
    // The loop runs over a copy, because removeOne changes lineWidgets during the loop.
    const QList<LineStyleWidget *> rows = lineWidgets;
    for (LineStyleWidget *row : rows) {
        layout_lines->removeWidget(row);
        lineWidgets.removeOne(row);
        row->hide();
        // hide takes the row off screen at once, and deleteLater frees it once control returns to
        // the event loop.
        row->deleteLater();
    }
}
