#include "pageordereditor.h"

#include "projectdata.h"
#include "zentriplexproject.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

PageOrderEditor::PageOrderEditor(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Page Order"));
    auto *column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(m_list);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PageOrderEditor::setProject(ProjectDeck::ZentriplexProject *project)
{
    m_project = project;
    refresh();
}

// One line per page id of the order text, named where the page is known.
void PageOrderEditor::refresh()
{
    m_list->clear();
    const ProjectDataTree *tree = m_project ? m_project->projectTree() : nullptr;
    if (!tree || tree->pageOrder.isEmpty())
        return;
    for (const QString &part : tree->pageOrder.split(QLatin1Char('-'))) {
        const int pageId = part.toInt();
        QString name;
        for (const ScaFileData *page : tree->data) {
            if (page && page->sceneData.pageID == pageId) {
                name = page->sceneData.pageName;
                break;
            }
        }
        m_list->addItem(QStringLiteral("%1 %2").arg(pageId).arg(name).trimmed());
    }
}
