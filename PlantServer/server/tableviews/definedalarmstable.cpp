/*
 * A tree view for alarm definitions that, given a standard item model, writes fourteen column
 * titles into that model's header before showing it; any other model is shown as it comes.
 */
#include "definedalarmstable.h"

#include <QStandardItemModel>

namespace plantserver {

DefinedAlarmsTable::DefinedAlarmsTable(QWidget *parent)
    : QTreeView(parent)
{
}

void DefinedAlarmsTable::setModel(QAbstractItemModel *model)
{
    if (auto *items = qobject_cast<QStandardItemModel *>(model)) {
        // The labels go into the model itself, so every view of the same model sees them.
        const QStringList labels{tr("Alarm Id"),     tr("Alarm Name"),  tr("Alarm Description"), tr("Alarm Class"),
                                 tr("Enabled"),      tr("Ack Required"), tr("Logging Active"),   tr("Tag ID"),
                                 tr("Alarm Type"),   tr("Alarm Level"), tr("Compare Type"),      tr("Limit Val"),
                                 tr("Check Val1"),   tr("Check Val2")};
        // label the columns the model has; a narrower model is not widened
        for (int col = 0; col < labels.size() && col < items->columnCount(); ++col)
            items->setHeaderData(col, Qt::Horizontal, labels.at(col));
    }
    QTreeView::setModel(model);
}

} // namespace plantserver
