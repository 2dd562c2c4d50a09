/*
 * Builds the Projects navigation tree from the session. fill() rebuilds the tree from scratch: one
 * top item per project, bold for the startup project, with its files beneath. Each file item keeps
 * its absolute path in UserRole. createWidget() refills the tree on session changes and on each
 * project's fileListChanged, and opens the stored path on a double click.
 */
#include "projecttreefactory.h"

#include "project.h"
#include "sessionmanager.h"
#include "core/editormanager.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

namespace ProjectExplorer {

namespace {
void fill(QTreeWidget *tree)
{
    tree->clear();
    for (Project *p : SessionManager::projects()) {
        auto *top = new QTreeWidgetItem(tree, {p->displayName()});
        top->setIcon(0, QIcon(QStringLiteral(":/images/folder3.png")));
        top->setToolTip(0, QDir::toNativeSeparators(p->projectDirectory()));
        if (p == SessionManager::startupProject()) {
            QFont f = top->font(0);
            f.setBold(true);
            top->setFont(0, f);
        }
        const QDir dir(p->projectDirectory());
        for (const QString &file : p->files()) {
            // Labels are relative to the project folder: /w/app/src/a.cpp under /w/app shows as
            // src/a.cpp, while the full path stays in the data role.
            auto *item = new QTreeWidgetItem(top, {dir.relativeFilePath(file)});
            item->setData(0, Qt::UserRole, file);
            item->setToolTip(0, QDir::toNativeSeparators(file));
        }
        // UniqueConnection keeps the repeated fill() calls from adding one more connection per
        // project each time.
        QObject::connect(p, &Project::fileListChanged, tree, [tree] { fill(tree); }, Qt::UniqueConnection);
    }
    tree->expandAll();
}
} // namespace

ProjectTreeFactory::ProjectTreeFactory(QObject *parent)
    : Core::INavigationWidgetFactory(parent)
{
}

QString ProjectTreeFactory::displayName() const
{
    return tr("Projects");
}

Core::NavigationView ProjectTreeFactory::createWidget()
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("ProjectTree"));
    tree->setHeaderHidden(true);
    if (SessionManager *sm = SessionManager::instance()) {
        connect(sm, &SessionManager::projectAdded, tree, [tree] { fill(tree); });
        connect(sm, &SessionManager::projectRemoved, tree, [tree] { fill(tree); });
        connect(sm, &SessionManager::startupProjectChanged, tree, [tree] { fill(tree); });
    }
    connect(tree, &QTreeWidget::itemDoubleClicked, tree, [](QTreeWidgetItem *item) {
        const QString file = item->data(0, Qt::UserRole).toString();
        // Top project items carry no data, so double-clicking them opens nothing.
        if (!file.isEmpty())
            Core::EditorManager::openEditor(file);
    });
    fill(tree);
    Core::NavigationView view;
    view.widget = tree;
    return view;
}

} // namespace ProjectExplorer
