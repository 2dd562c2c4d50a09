#include "pageselectcombobox.h"

#include "customcombobox.h"
#include "projectdata.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStringList>

PageSelectComboBox::PageSelectComboBox(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_combo = new CustomComboBox(this);
    row->addWidget(m_combo);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && index < m_pageIds.size())
            emit valueChanged(m_pageIds.at(index));
    });
}

void PageSelectComboBox::setProject(ProjectDataTree *tree)
{
    m_tree = tree;
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_pageIds.clear();
    if (!m_tree)
        return;
    // Sorted by file name: the table's own order changes from run to run.
    QStringList files = m_tree->data.keys();
    files.sort();
    for (const QString &file : files) {
        const ScaFileData *page = m_tree->data.value(file);
        if (!page)
            continue;
        m_combo->addItem(page->sceneData.pageName);
        m_pageIds.append(page->sceneData.pageID);
    }
    m_combo->setCurrentIndex(-1);
}

void PageSelectComboBox::setValue(int pageId)
{
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(m_pageIds.indexOf(pageId));
}
