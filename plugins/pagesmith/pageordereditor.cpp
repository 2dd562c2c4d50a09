/*
 * Edits the project's page order, a text of page ids joined by "-". updateList parses that text,
 * takes names from the pages and shows one row per entry. The arrow buttons only move rows.
 * Accepting writes the row order back into the order list, the text, the project file and each
 * page's place. Every step that touches the project does nothing when there is none.
 */
#include "pageordereditor.h"

#include "projectdata.h"
#include "zentriplexproject.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace {
// Rows carry their page id here: accepting never reads it back from the text.
constexpr int PageIdRole = Qt::UserRole + 1;

// Pads to at least three digits: 7 gives "007", while 1234 stays "1234".
QString paddedId(int pageId)
{
    return QStringLiteral("%1").arg(pageId, 3, 10, QLatin1Char('0'));
}

QPushButton *arrowButton(const QString &name, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    button->setMaximumWidth(30);
    return button;
}
} // namespace

PageOrderEditor::PageOrderEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PageOrderEditor"));
    resize(632, 336);
    setWindowTitle(tr("Page Order"));
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget_pages"));
    m_list->setAlternatingRowColors(true);
    m_list->setViewMode(QListView::ListMode);
    m_up = arrowButton(QStringLiteral("pushButton_up"), QStringLiteral(":/images/go-up.png"), this);
    m_down = arrowButton(QStringLiteral("pushButton_down"), QStringLiteral(":/images/go-down.png"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_list, 0, 1, 3, 1);
    grid->addWidget(m_up, 0, 0);
    grid->addWidget(m_down, 1, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    grid->addWidget(buttons, 3, 0, 1, 2);
    connect(m_up, &QPushButton::clicked, this, &PageOrderEditor::on_pushButton_up_clicked);
    connect(m_down, &QPushButton::clicked, this, &PageOrderEditor::on_pushButton_down_clicked);
    // The order is written before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &PageOrderEditor::on_buttonBox_accepted);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PageOrderEditor::setProject(ProjectDeck::ZentriplexProject *project)
{
    m_project = project;
}

QList<PageOrderData> PageOrderEditor::parseOrderText(const QString &text)
{
    QList<PageOrderData> order;
    if (text.isEmpty())
        return order;
    const QStringList parts = text.split(QLatin1Char('-'));
    for (int i = 0; i < parts.size(); ++i) {
        PageOrderData entry;
        // For example, "003-001-002" gives ids 3, 1 and 2 with orderIndex 0, 1 and 2.
        entry.orderIndex = i;
        entry.pageId = parts.at(i).toInt(); // 0 when it is no number
        order.append(entry);
    }
    return order;
}

QString PageOrderEditor::orderText(const QList<PageOrderData> &order)
{
    QStringList ids;
    for (const PageOrderData &entry : order)
        ids.append(paddedId(entry.pageId));
    return ids.join(QLatin1Char('-'));
}

void PageOrderEditor::updateList()
{
    m_list->clear();
    if (!m_project)
        return;
    const ProjectDataTree *tree = m_project->projectTree();
    m_orderText = tree->pageOrder;
    m_order = parseOrderText(m_orderText);
    for (const ScaFileData *page : tree->data) {
        // Pages out of the order lend no names, even when their id is listed.
        if (!page || page->sceneData.pageOrder == -1)
            continue;
        // Only the first entry with the page's id gets the name, so an id listed twice leaves the
        // later entry without a name; entries that match no page also stay empty.
        for (PageOrderData &entry : m_order) {
            if (entry.pageId == page->sceneData.pageID) {
                entry.pageName = page->sceneData.pageName;
                break;
            }
        }
    }
    for (const PageOrderData &entry : qAsConst(m_order)) {
        const QString text = QStringLiteral(" PageID: ") + paddedId(entry.pageId) + QStringLiteral(" > ") + tr(" PageName: ")
                             + entry.pageName.leftJustified(15, QLatin1Char(' ')) + tr(" FileName: ")
                             + tree->getFileNameWithPageId(entry.pageId);
        auto *row = new QListWidgetItem(text, m_list);
        row->setData(PageIdRole, entry.pageId);
    }
}

void PageOrderEditor::moveCurrentRow(int step)
{
    if (!m_project)
        return;
    const int row = m_list->currentRow();
    const int target = row + step;
    // Nothing moves when there is no current row, when the first row is moved up, or when the last
    // row is moved down.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // Only the rows move here; m_order keeps its parsed order until the dialog is accepted.
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

void PageOrderEditor::on_pushButton_up_clicked()
{
    moveCurrentRow(-1);
}

void PageOrderEditor::on_pushButton_down_clicked()
{
    moveCurrentRow(1);
}

void PageOrderEditor::on_buttonBox_accepted()
{
    // Without a project nothing is written, but the dialog still closes as accepted through the
    // separate accept connection.
    if (!m_project)
        return;
    for (int r = 0; r < m_list->count(); ++r) {
        const int pageId = m_list->item(r)->data(PageIdRole).toInt();
        // Each row gives its place to the first entry with its id; when an id is listed twice,
        // both rows reach that same entry and the later row's place is kept.
        for (PageOrderData &entry : m_order) {
            if (entry.pageId == pageId) {
                entry.orderIndex = r;
                break;
            }
        }
    }
    // For example, order 3, 1, 2 with the row of id 2 moved to the top gives id 2 place 0, id 3
    // place 1 and id 1 place 2, and the text "002-003-001"; the stable sort keeps entries with
    // equal places in their list order.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [](const PageOrderData &a, const PageOrderData &b) { return a.orderIndex < b.orderIndex; });
    m_orderText = orderText(m_order);

    ProjectDataTree *tree = m_project->projectTree();
    tree->pageOrder = m_orderText;
    m_project->updatePageOrderInProFile();
    for (ScaFileData *page : qAsConst(tree->data)) {
        if (!page || page->sceneData.pageOrder == -1)
            continue;
        int place = -1;
        for (int i = 0; i < m_order.size(); ++i) {
            if (m_order.at(i).pageId == page->sceneData.pageID) {
                place = i;
                break;
            }
        }
        // A page in the order gets its position in the sorted list and a page not in it gets -1;
        // pages already at -1 were skipped above and stay out.
        page->sceneData.pageOrder = place;
    }
    // Listeners learn of the new order only after the tree, the project file and every page's
    // place have been updated.
    emit m_project->pageOrderUpdated();
}
