#ifndef PLANTSERVER_TAGLOGTABLE_H
#define PLANTSERVER_TAGLOGTABLE_H

#include "taglogfiltermodel.h"

#include <QTableView>

namespace plantserver {

// A table of tag log rows (time in column 6) shown through its date proxy.
class TagLogTable : public QTableView
{
    Q_OBJECT
public:
    explicit TagLogTable(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

private:
    TagLogFilterModel m_filterModel;
};

} // namespace plantserver

#endif
