#ifndef SCADATREEITEM_H
#define SCADATREEITEM_H

#include <QTreeWidgetItem>

// A component entry of the sidebar tree, carrying the component's uid.
class ScadaTreeItem : public QTreeWidgetItem
{
public:
    ScadaTreeItem(QString uid, QTreeWidgetItem *parent)
        : QTreeWidgetItem(parent, QTreeWidgetItem::Type)
        , m_uid(std::move(uid))
    {
    }
    QString uid() const { return m_uid; }
    void setUid(const QString &uid) { m_uid = uid; }

private:
    QString m_uid;
};

#endif
