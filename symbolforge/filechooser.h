#ifndef SYMBOLFORGE_FILECHOOSER_H
#define SYMBOLFORGE_FILECHOOSER_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace symbolforge {

// The program's file dialogs, behind functions a test can replace so that it
// answers without racing a dialog's own event loop. An empty function puts
// the dialog back.
class FileChooser
{
public:
    FileChooser() = delete;

    // (parent, caption, folder or proposed file, filter)
    using Files = std::function<QStringList(QWidget *, const QString &, const QString &, const QString &)>;
    using File = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    static QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    // Folders only, symbolic links not resolved; a replacement gets an empty filter.
    static QString directory(QWidget *parent, const QString &caption, const QString &dir);
    // The overwrite question is the caller's.
    static QString saveFile(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter);

    static void setOpenFiles(Files chooser);
    static void setDirectory(File chooser);
    static void setSaveFile(File chooser);
};

} // namespace symbolforge

#endif
