#ifndef ACCESSDESK_ACCESSRIGHTSWIDGET_H
#define ACCESSDESK_ACCESSRIGHTSWIDGET_H

#include <QModelIndex>
#include <QWidget>

class ProjectDatabase;
class QTreeView;

namespace accessdesk {

// The access-right names page: a rename is stored as soon as the cell is left.
class AccessRightsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AccessRightsWidget(ProjectDatabase *db, QWidget *parent = nullptr);

    void setReady();
    int loadCount() const { return m_loads; }
    QTreeView *listView() const { return treeView; }

public slots:
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    void reload();

    ProjectDatabase *m_db;
    bool m_reloading = false;
    QTreeView *treeView;
    int m_loads = 0;
};

} // namespace accessdesk

#endif
