#ifndef PAGEEDITORHOST_H
#define PAGEEDITORHOST_H

// The page editor in the stand-in IDE host, for the page editor's tests: the
// real workbench and pagesmith plug-ins (their paths from the test target's
// WORKBENCH_PLUGIN and PAGESMITH_PLUGIN), user settings in a private folder
// from construction on, and pages written to a temporary folder and opened
// the way the user opens them.

#include "pagesmith.h"
#include "pagesmithwidget.h"
#include "scadafile.h"
#include "scadamainwidget.h"
#include "testsupport.h"
#include "zentriplexmanager.h"

#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"

#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

class PageEditorHost
{
public:
    PageEditorHost() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path()); }
    ~PageEditorHost() { delete m_window; }
    PageEditorHost(const PageEditorHost &) = delete;
    PageEditorHost &operator=(const PageEditorHost &) = delete;

    // Makes the host and loads the plug-ins: the plug-in manager's errors,
    // empty when both loaded.
    QString start()
    {
        m_window = new Core::MainWindow;
        m_window->addHostObject(new ProjectDeck::ZentriplexManager);
        m_window->loadPlugins({QStringLiteral(WORKBENCH_PLUGIN), QStringLiteral(PAGESMITH_PLUGIN)});
        return m_window->pluginManager()->errors().join('\n');
    }

    Core::MainWindow *window() const { return m_window; }
    QString home() const { return m_home.path(); }
    QString pagePath(const QString &name) const { return m_pages.filePath(name); }

    Core::IEditor *openPage(const QString &name, const QByteArray &text)
    {
        const QString path = pagePath(name);
        writeFile(path, text);
        return Core::EditorManager::openEditor(path);
    }

    static ScadaMainWidget *mainOf(Core::IEditor *editor)
    {
        return qobject_cast<PageSmith *>(editor)->pageWidget()->mainWidget();
    }
    static ScadaFile *documentOf(Core::IEditor *editor) { return qobject_cast<ScadaFile *>(editor->document()); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_pages;
    Core::MainWindow *m_window = nullptr;
};

} // namespace testsupport

#endif
