#ifndef CORE_ICORE_H
#define CORE_ICORE_H

#include <QList>
#include <QObject>
#include <QPointer>

#include "context.h"

class QMainWindow;
class QSettings;
class QWidget;

namespace Core {

class IContext;

// The host's core: its main window, settings, documentation folder and the
// context objects that decide which registered actions the commands run.
class ICore : public QObject
{
    Q_OBJECT
public:
    explicit ICore(QMainWindow *window);
    ~ICore() override;

    static ICore *instance();
    static QMainWindow *mainWindow();
    // The host's settings: ini, user scope, "Halvoren" / "Zentriplex".
    static QSettings *settings();
    // Where the help files are: setting "Host/DocumentationPath", by default
    // "share/zentriplex/doc" beside the program's folder.
    static QString documentationPath();

    static void addContextObject(IContext *context);
    static void removeContextObject(IContext *context);
    static QList<IContext *> contextObjects();

    // The active context: the context objects around the focus widget,
    // innermost first, then the current editor's, then the global context.
    Context currentContext() const;
    // Recomputes the active context and hands it to the commands.
    void updateContext();

signals:
    void contextChanged(const Core::Context &context);
    void coreAboutToClose();

private:
    void focusChanged(QWidget *old, QWidget *now);

    QMainWindow *m_window;
    QSettings *m_settings;
    QList<QPointer<IContext>> m_contexts;
    Context m_last;
};

} // namespace Core

#endif
