#ifndef ACCESSDESK_LISTPAGE_H
#define ACCESSDESK_LISTPAGE_H

#include <QWidget>

class ProjectDatabase;
class QAbstractItemModel;
class QTreeView;

namespace accessdesk {

// What the three pages share: the page's list, loaded from the project
// database in setReady(). The pages' editing forms grow on it.
class ListPage : public QWidget
{
    Q_OBJECT
public:
    explicit ListPage(ProjectDatabase *db, QWidget *parent = nullptr);

    // Loads or reloads the page's data.
    void setReady();
    int loadCount() const { return m_loads; }
    QTreeView *listView() const { return m_view; }

protected:
    // Fills the page's model; null when there is nothing to show.
    virtual QAbstractItemModel *load() = 0;
    ProjectDatabase *m_db;

private:
    QTreeView *m_view;
    int m_loads = 0;
};

} // namespace accessdesk

#endif
