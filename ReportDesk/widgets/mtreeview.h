#ifndef MTREEVIEW_H
#define MTREEVIEW_H

#include <QList>
#include <QTreeView>

class QAction;
class QMenu;

// A tree view with a header menu that shows and hides columns, extended
// selection, a Delete action that removes the selected top-level rows when
// deletion is switched on, column fitting and optional grid lines.
class MTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit MTreeView(QWidget *parent = nullptr);
    ~MTreeView() override;

    void setDeleteEnabled(bool enabled) { m_deleteEnabled = enabled; }
    bool isDeleteEnabled() const { return m_deleteEnabled; }

    // Fits every column but the third to its contents.
    void arrangeColumnWidths();
    // Outlines each cell in light grey.
    void showGrids();

    // The column entries are made on the first call; the caller deletes the menu.
    QMenu *createPopupMenu();
    void createActions();
    QAction *createActionForName(const QString &name);
    QList<QAction *> columnActions() const { return m_actions; }
    QAction *deleteAction() const { return m_deleteAction; }

public slots:
    void customHeaderMenuRequested(QPoint pos);
    void showHideColumns(bool st);
    void onDeleteRow();

private:
    QList<QAction *> m_actions;
    QAction *m_deleteAction = nullptr;
    bool actionsCreated = false;
    bool m_deleteEnabled = false;
};

#endif
