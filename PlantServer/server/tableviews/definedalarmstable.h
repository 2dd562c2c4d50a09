#ifndef PLANTSERVER_DEFINEDALARMSTABLE_H
#define PLANTSERVER_DEFINEDALARMSTABLE_H

#include <QTreeView>

namespace plantserver {

// The project's alarm definitions by class, with readable column labels.
class DefinedAlarmsTable : public QTreeView
{
    Q_OBJECT
public:
    explicit DefinedAlarmsTable(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
};

} // namespace plantserver

#endif
