// The page editor in the IDE host as a person drives it, in a process of its
// own (the station side of the test links the page-file classes statically,
// the plug-ins share them): opens a project folder, runs File > New File...
// with the page wizard, saves the new page and reports each step.
//
//   editorsession <workbench plug-in> <pagesmith plug-in> <project folder> <page name>
// Prints "PROJECT plant=<0|1> pages=<n>", "START <wizard folder>",
// "OPENED <file>", "ORDER <place>", "SAVED <0|1>", or "ERROR <text>".
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include "core/basefilewizard.h"
#include "core/editormanager.h"
#include "core/idocument.h"
#include "core/ieditor.h"
#include "core/iwizard.h"
#include "core/mainwindow.h"
#include "core/newfiledialog.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "projectexplorer/sessionmanager.h"
#include "utils/filenamevalidatinglineedit.h"
#include "utils/pathchooser.h"

#include <QApplication>
#include <QTextStream>
#include <QWizard>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        out << "ERROR usage\n";
        return 2;
    }
    Core::MainWindow host;
    host.addHostObject(new ProjectDeck::ZentriplexManager);
    host.loadPlugins({args.at(1), args.at(2)});
    QString why = host.pluginManager()->errors().join(' ');
    if (!why.isEmpty() || !host.openProject(args.at(3), &why)) {
        out << "ERROR " << why << '\n';
        return 1;
    }
    auto *project = qobject_cast<ProjectDeck::ZentriplexProject *>(ProjectExplorer::SessionManager::startupProject());
    out << "PROJECT plant=" << int(project->isPlantProject()) << " pages=" << project->files().size() << '\n';

    Core::MainWindow::setDialogRunner([](QDialog *dialog) {
        auto *chooser = qobject_cast<Core::NewFileDialog *>(dialog);
        for (Core::IWizard *w : chooser->wizards())
            if (w->id() == Core::Id("P.Smith"))
                chooser->selectWizard(w);
        return int(QDialog::Accepted);
    });
    const QString name = args.at(4);
    Core::BaseFileWizard::setDialogRunner([&out, &name](QWizard *wizard) {
        QWizardPage *page = wizard->page(wizard->property("_PageId_").toInt());
        out << "START " << page->findChild<Utils::PathChooser *>(QStringLiteral("pathChooser"))->path() << '\n';
        page->findChild<Utils::FileNameValidatingLineEdit *>(QStringLiteral("nameLineEdit"))->setText(name);
        return int(QDialog::Accepted);
    });
    host.newFile();
    Core::IEditor *editor = Core::EditorManager::currentEditor();
    if (!editor) {
        out << "ERROR no editor\n";
        return 1;
    }
    const QString file = editor->document()->filePath();
    out << "OPENED " << file << '\n';
    const ScaFileData *record = project->dataOfFilename(file);
    out << "ORDER " << (record ? record->sceneData.pageOrder : -2) << '\n';
    out << "SAVED " << int(host.saveCurrent()) << '\n';
    return 0;
}
