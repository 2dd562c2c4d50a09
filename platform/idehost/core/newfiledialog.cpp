/*
 * Lets the user pick a wizard from the plug-in pool in a tree grouped by category, with the chosen
 * wizard's description shown beside it. Each wizard item stores its wizard in Qt::UserRole.
 * selectedWizard reads it back and returns null for category rows, which hold none. Accepting with
 * OK or a double-click on a wizard closes the dialog and leaves selectedWizard for the caller.
 */
#include "newfiledialog.h"

#include "iwizard.h"
#include "extensionsystem/pluginmanager.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Core {

NewFileDialog::NewFileDialog(QWidget *parent)
    : QDialog(parent)
    , m_tree(new QTreeWidget(this))
    , m_description(new QLabel(this))
{
    setWindowTitle(tr("New File"));
    setObjectName(QStringLiteral("NewFileDialog"));
    m_tree->setHeaderHidden(true);
    m_description->setWordWrap(true);
    m_description->setMinimumWidth(220);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Choose..."));
    auto *row = new QHBoxLayout;
    row->addWidget(m_tree, 1);
    row->addWidget(m_description, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &NewFileDialog::currentChanged);
    // Category rows carry no wizard, so double-clicking them does not accept.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedWizard())
            accept();
    });

    {
        QReadLocker lock(ExtensionSystem::PluginManager::listLock());
        for (QObject *obj : ExtensionSystem::PluginManager::allObjects()) {
            if (auto *w = Aggregation::query<IWizard>(obj))
                m_wizards.append(w);
        }
    }
    // Sorted by category key, then by id, so categories and their wizards appear in that order.
    std::stable_sort(m_wizards.begin(), m_wizards.end(), [](IWizard *a, IWizard *b) {
        return a->category() < b->category() || (a->category() == b->category() && a->id() < b->id());
    });
    QHash<QString, QTreeWidgetItem *> categories;
    for (IWizard *w : qAsConst(m_wizards)) {
        // One top-level row per category key, labelled with the display category of its first
        // wizard in sort order; it is enabled but not selectable.
        QTreeWidgetItem *&cat = categories[w->category()];
        if (!cat) {
            cat = new QTreeWidgetItem(m_tree, {w->displayCategory()});
            cat->setFlags(Qt::ItemIsEnabled);
        }
        auto *item = new QTreeWidgetItem(cat, {w->displayName()});
        item->setIcon(0, w->icon());
        item->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(w));
    }
    m_tree->expandAll();
    if (!m_wizards.isEmpty())
        selectWizard(m_wizards.first());
    resize(520, 320);
}

IWizard *NewFileDialog::selectedWizard() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    return item ? qobject_cast<IWizard *>(item->data(0, Qt::UserRole).value<QObject *>()) : nullptr;
}

void NewFileDialog::selectWizard(IWizard *wizard)
{
    // Walks every row; a wizard not in the tree leaves the selection unchanged.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).value<QObject *>() == wizard)
            m_tree->setCurrentItem(*it);
    }
}

void NewFileDialog::currentChanged()
{
    IWizard *w = selectedWizard();
    m_description->setText(w ? w->description() : QString());
}

} // namespace Core
