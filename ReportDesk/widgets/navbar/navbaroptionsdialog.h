#ifndef NAVBAROPTIONSDIALOG_H
#define NAVBAROPTIONSDIALOG_H

#include <QDialog>

#include "navbarpage.h"

namespace Ui {
class NavBarOptionsDialog;
}

// Shows, hides and reorders a bar's pages on a working copy; the ticks reach
// the pages only through pageList(), after OK.
class NavBarOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit NavBarOptionsDialog(QWidget *parent = nullptr);
    ~NavBarOptionsDialog() override;

    void setPageList(const QList<NavBarPage> &pages);
    void setDefaultPageOrder(const QStringList &order);
    QList<NavBarPage> pageList() const;

private slots:
    void movePageUp();
    void movePageDown();
    void resetPages();
    void onCurrentRowChanged(int row);

private:
    void fillListWidget();

    Ui::NavBarOptionsDialog *ui;
    QList<NavBarPage> m_pages;
    QStringList m_defaultOrder;
};

#endif
