/*
 * Runs a file wizard from start to end: build the dialog, run it, and on acceptance generate,
 * write and post-process the files in that order, stopping at the first step that fails. The
 * runner is a function-local static, so setting it replaces exec() for every wizard at once; while
 * one is set, failures are only logged and no message box opens.
 */
#include "basefilewizard.h"

#include "editormanager.h"

#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QWizard>

namespace Core {

namespace {
BaseFileWizard::DialogRunner &dialogRunner()
{
    static BaseFileWizard::DialogRunner runner;
    return runner;
}
} // namespace

BaseFileWizard::BaseFileWizard(QObject *parent)
    : IWizard(parent)
{
}

void BaseFileWizard::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void BaseFileWizard::runWizard(const QString &path, QWidget *parent, Id platform, const QVariantMap &variables)
{
    QWizard *wizard = createWizardDialog(parent, WizardDialogParameters(path, platform, extensions(), variables));
    if (!wizard)
        return;
    // An empty runner falls back to exec(); any result other than Accepted skips generation and
    // only deletes the dialog.
    const int result = dialogRunner() ? dialogRunner()(wizard) : wizard->exec();
    if (result == QDialog::Accepted) {
        QString error;
        const GeneratedFiles files = generateFiles(wizard, &error);
        // An empty file list counts as failure, but with no error text nothing is reported.
        bool ok = !files.isEmpty();
        if (ok)
            ok = writeFiles(files, &error);
        if (ok)
            ok = postGenerateFiles(wizard, files, &error);
        if (ok)
            emit filesGenerated(files);
        if (!ok && !error.isEmpty()) {
            qWarning().noquote() << error;
            if (parent && !dialogRunner())
                QMessageBox::warning(parent, displayName(), error);
        }
    }
    delete wizard;
}

bool BaseFileWizard::writeFiles(const GeneratedFiles &files, QString *errorMessage)
{
    for (const GeneratedFile &f : files) {
        // Keep-existing files are skipped only when the path already exists; the first failed
        // write stops the loop, leaving files written before it on disk.
        if ((f.attributes() & GeneratedFile::KeepExistingFileAttribute) && QFileInfo::exists(f.path()))
            continue;
        if (!f.write(errorMessage))
            return false;
    }
    return true;
}

bool BaseFileWizard::postGenerateFiles(const QWizard *, const GeneratedFiles &files, QString *errorMessage)
{
    for (const GeneratedFile &f : files) {
        if (!(f.attributes() & GeneratedFile::OpenEditorAttribute))
            continue;
        // Files are opened in list order and the first one that fails to open stops the rest.
        if (!EditorManager::openEditor(f.path(), f.editorId())) {
            if (errorMessage)
                *errorMessage = tr("Cannot open %1 in an editor").arg(f.path());
            return false;
        }
    }
    return true;
}

} // namespace Core
