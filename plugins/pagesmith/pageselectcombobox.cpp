/*
 * A page picker: a combo box of page names, with each entry's page id kept at the same index in
 * m_pageIds, between a search button and a refresh button. refreshList fills both lists in step
 * and hands the combo's model to the search dialog. Index changes become valueChanged with the
 * page id, while setValue and refreshList change the selection silently.
 */
#include "pageselectcombobox.h"

#include "customcombobox.h"
#include "projectdata.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <QToolButton>

PageSelectComboBox::PageSelectComboBox(QWidget *parent)
    : QWidget(parent)
{
    resize(228, 22);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    toolButton_pageSearch = new QToolButton(this);
    toolButton_pageSearch->setObjectName(QStringLiteral("toolButton_pageSearch"));
    toolButton_pageSearch->setIcon(QIcon(QStringLiteral(":/images/searchUser.png")));
    toolButton_pageSearch->setToolTip(tr("Search Pages"));
    comboBox_pageList = new CustomComboBox(this);
    comboBox_pageList->setObjectName(QStringLiteral("comboBox_pageList"));
    toolButton_refresh = new QToolButton(this);
    toolButton_refresh->setObjectName(QStringLiteral("toolButton_refresh"));
    toolButton_refresh->setIcon(QIcon(QStringLiteral(":/locator/images/reload.png")));
    toolButton_refresh->setToolTip(tr("Refresh Page List"));
    toolButton_refresh->setStatusTip(QString());
    row->addWidget(toolButton_pageSearch);
    row->addWidget(comboBox_pageList);
    row->addWidget(toolButton_refresh);

    // QOverload picks the int form of currentIndexChanged, so the slot receives the row and looks
    // up its id.
    connect(comboBox_pageList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageSelectComboBox::onValueChanged);
    connect(toolButton_pageSearch, &QToolButton::clicked, this, &PageSelectComboBox::on_toolButton_pageSearch_clicked);
    connect(toolButton_refresh, &QToolButton::clicked, this, &PageSelectComboBox::on_toolButton_refresh_clicked);
}

void PageSelectComboBox::setProject(ProjectDataTree *tree)
{
    m_tree = tree;
    refreshList();
}

void PageSelectComboBox::refreshList()
{
    {
        // The blocker lasts only for this inner block, so clearing and refilling send no index
        // change, and the selector is given the model after the block ends.
        const QSignalBlocker block(comboBox_pageList);
        comboBox_pageList->clear();
        m_pageIds.clear();
        if (m_tree) {
            // Sorted by file name: the table's own order changes from run to run.
            QStringList files = m_tree->data.keys();
            files.sort();
            for (const QString &file : qAsConst(files)) {
                const ScaFileData *page = m_tree->data.value(file);
                // Null pages are skipped in both lists, which keeps m_pageIds aligned with the
                // combo entries.
                if (!page)
                    continue;
                comboBox_pageList->addItem(page->sceneData.pageName);
                m_pageIds.append(page->sceneData.pageID);
            }
        }
    }
    m_selector.setModel(comboBox_pageList->model());
}

void PageSelectComboBox::setValue(int pageId)
{
    const QSignalBlocker block(comboBox_pageList);
    // An id that is not in the list gives index -1, which leaves the combo with no current entry.
    comboBox_pageList->setCurrentIndex(m_pageIds.indexOf(pageId));
}

int PageSelectComboBox::value() const
{
    // QList::value returns the default for any index out of range, including the -1 of an empty
    // selection.
    return m_pageIds.value(comboBox_pageList->currentIndex(), -1);
}

int PageSelectComboBox::currentPageId() const
{
    return m_pageIds.value(comboBox_pageList->currentIndex(), 0);
}

QString PageSelectComboBox::currentText() const
{
    return comboBox_pageList->currentText();
}

void PageSelectComboBox::setCurrentIndex(int index)
{
    comboBox_pageList->setCurrentIndex(index);
}

void PageSelectComboBox::onValueChanged(int index)
{
    // The combo reports -1 when it loses its entry; that, and any row without an id, emits
    // nothing.
    if (index >= 0 && index < m_pageIds.size())
        emit valueChanged(m_pageIds.at(index));
}

void PageSelectComboBox::on_toolButton_pageSearch_clicked()
{
    m_selector.setCurrentText(comboBox_pageList->currentText());
    // The modal run spins an event loop in which the box may be deleted; the QPointer shows
    // afterwards whether it is still alive.
    const QPointer<PageSelectComboBox> self(this);
    const int answer = m_selector.exec();
    if (self && answer == QDialog::Accepted)
        comboBox_pageList->setCurrentIndex(m_selector.chosenIndex().row());
}

void PageSelectComboBox::on_toolButton_refresh_clicked()
{
    refreshList();
}
