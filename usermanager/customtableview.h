#ifndef ACCESSDESK_CUSTOMTABLEVIEW_H
#define ACCESSDESK_CUSTOMTABLEVIEW_H

#include <QModelIndex>
#include <QTreeView>

namespace accessdesk {

// A list view where choosing a row with the keyboard acts like clicking it:
// a new selection emits pressed() with its first index.
class CustomTableView : public QTreeView
{
    Q_OBJECT
public:
    explicit CustomTableView(QWidget *parent = nullptr);

    QModelIndex currentIndex() const { return m_currentIndex; }

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    QModelIndex m_currentIndex;
};

} // namespace accessdesk

#endif
