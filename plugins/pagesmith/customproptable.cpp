/*
 * Builds the object panel's two-column property and value tree, with light green alternating rows
 * set by a style sheet.
 */
#include "customproptable.h"

CustomPropTable::CustomPropTable(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    setStyleSheet(QStringLiteral("QTreeWidget {\n\talternate-background-color: #bfffbf;\n    background-color: #deffde;\n}"));
    setAlternatingRowColors(true);
}
