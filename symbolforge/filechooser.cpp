/*
 * Routes each kind of file dialog through a replaceable function: when one is set for that kind,
 * it answers instead of QFileDialog. Each kind keeps its own function in a function-local static,
 * so it exists from first use and an empty one means no replacement.
 */
#include "filechooser.h"

#include <QFileDialog>

namespace symbolforge {

namespace {
FileChooser::Files &openFilesChooser()
{
    static FileChooser::Files chooser;
    return chooser;
}

FileChooser::File &directoryChooser()
{
    static FileChooser::File chooser;
    return chooser;
}

FileChooser::File &saveFileChooser()
{
    static FileChooser::File chooser;
    return chooser;
}
} // namespace

QStringList FileChooser::openFiles(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // An empty std::function tests false, which selects the real dialog.
    if (openFilesChooser())
        return openFilesChooser()(parent, caption, dir, filter);
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString FileChooser::directory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (directoryChooser())
        return directoryChooser()(parent, caption, dir, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString FileChooser::saveFile(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter)
{
    if (saveFileChooser())
        return saveFileChooser()(parent, caption, proposal, filter);
    // The null pointer means the chosen filter is not reported back.
    return QFileDialog::getSaveFileName(parent, caption, proposal, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

// The stored function is shared, so it serves every later call in the program.
void FileChooser::setOpenFiles(Files chooser)
{
    openFilesChooser() = std::move(chooser);
}

void FileChooser::setDirectory(File chooser)
{
    directoryChooser() = std::move(chooser);
}

void FileChooser::setSaveFile(File chooser)
{
    saveFileChooser() = std::move(chooser);
}

} // namespace symbolforge
