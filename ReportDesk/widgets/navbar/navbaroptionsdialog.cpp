/*
 * Lets the user reorder pages and tick their visibility, working on a copy of the bar's page list
 * whose entries point to the bar's own buttons and actions. Moves swap entries and rebuild the
 * list; reset sorts back to the default order. The bar sees the changes only when it calls
 * pageList after an accepted exec.
 */
#include "navbaroptionsdialog.h"

#include <QAction>

#include "navbarbutton.h"
#include "ui_navbaroptionsdialog.h"

NavBarOptionsDialog::NavBarOptionsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::NavBarOptionsDialog)
{
    ui->setupUi(this);
    connect(ui->upButton, &QPushButton::clicked, this, &NavBarOptionsDialog::movePageUp);
    connect(ui->downButton, &QPushButton::clicked, this, &NavBarOptionsDialog::movePageDown);
    connect(ui->resetButton, &QPushButton::clicked, this, &NavBarOptionsDialog::resetPages);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(
        ui->pageListWidget, &QListWidget::currentRowChanged, this, &NavBarOptionsDialog::onCurrentRowChanged);
}

NavBarOptionsDialog::~NavBarOptionsDialog()
{
    delete ui;
}

void NavBarOptionsDialog::setPageList(const QList<NavBarPage> &pages)
{
    m_pages = pages;
    fillListWidget();
}

void NavBarOptionsDialog::setDefaultPageOrder(const QStringList &order)
{
    m_defaultOrder = order;
    ui->resetButton->setEnabled(true);
}

QList<NavBarPage> NavBarOptionsDialog::pageList() const
{
    // Each row's tick goes to the page at the same position, which holds because the rows are only
    // ever built from m_pages in order.
    for (int i = 0; i < m_pages.size() && i < ui->pageListWidget->count(); ++i) {
        const bool visible = ui->pageListWidget->item(i)->checkState() == Qt::Checked;
        m_pages.at(i).action->setVisible(visible);
        m_pages.at(i).button->setVisible(visible);
    }
    return m_pages;
}

void NavBarOptionsDialog::fillListWidget()
{
    ui->pageListWidget->clear();
    for (const NavBarPage &page : qAsConst(m_pages)) {
        auto *item = new QListWidgetItem(page.action->text(), ui->pageListWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(page.action->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
}

void NavBarOptionsDialog::onCurrentRowChanged(int row)
{
    if (row < 0) {
        ui->upButton->setEnabled(false);
        ui->downButton->setEnabled(false);
        return;
    }
    // The first row cannot move up and the last cannot move down.
    ui->upButton->setEnabled(row != 0);
    ui->downButton->setEnabled(row != ui->pageListWidget->count() - 1);
}

void NavBarOptionsDialog::movePageUp()
{
    const int row = ui->pageListWidget->currentRow();
    // After the swap the moved page stays selected at its new row.
    if (row <= 0 || row >= m_pages.size())
        return;
    m_pages.swapItemsAt(row - 1, row);
    fillListWidget();
    ui->pageListWidget->setCurrentRow(row - 1);
}

void NavBarOptionsDialog::movePageDown()
{
    const int row = ui->pageListWidget->currentRow();
    if (row < 0 || row >= m_pages.size() - 1)
        return;
    m_pages.swapItemsAt(row, row + 1);
    fillListWidget();
    ui->pageListWidget->setCurrentRow(row + 1);
}

void NavBarOptionsDialog::resetPages()
{
    // Pages are sorted by object name into insertion order; ticks are reread from the actions'
    // current visibility.
    m_pages = sortNavBarPageList(m_pages, m_defaultOrder);
    fillListWidget();
}
