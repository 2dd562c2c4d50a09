#ifndef CORE_EDITORMANAGER_H
#define CORE_EDITORMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "id.h"

class QTabWidget;

namespace Core {

class IEditor;
class IEditorFactory;

// The open editors, shown as tabs of the editor area. A file is opened by
// the editor factory of its registered MIME type or one of that type's
// parents; any other file opens in the host's read-only text viewer.
class EditorManager : public QObject
{
    Q_OBJECT
public:
    enum OpenEditorFlag {
        NoFlags = 0,
        DoNotChangeCurrentEditor = 1,
        IgnoreNavigationHistory = 2,
        DoNotMakeVisible = 4,
    };
    Q_DECLARE_FLAGS(OpenEditorFlags, OpenEditorFlag)

    explicit EditorManager(QObject *parent = nullptr);
    ~EditorManager() override;

    static EditorManager *instance();
    QTabWidget *editorArea() const { return m_area; }

    static IEditor *currentEditor();
    static QList<IEditor *> openedEditors();
    // The open editor of the file, or null.
    static IEditor *editorForFile(const QString &fileName);

    // Opens the file (or brings its open editor to the front); null when no
    // editor could open it. A valid editorId picks the factory of that id.
    static IEditor *openEditor(const QString &fileName, Id editorId = Id(), OpenEditorFlags flags = NoFlags,
                               bool *newEditor = nullptr);
    // Why the last openEditor() that failed could not open its file, as its
    // editor said; empty when the editor gave no reason.
    static QString lastOpenError();
    // Deletes the editor's widget (the editor is its child) and what is left
    // of the editor. With askAboutModifiedEditors a modified document asks
    // Save / Discard / Cancel first; false when it stays open.
    static bool closeEditor(IEditor *editor, bool askAboutModifiedEditors = false);
    static void activateEditor(IEditor *editor, OpenEditorFlags flags = NoFlags);

    // Every file name openEditor() was asked for, in order.
    static QStringList requestedFileNames();
    static void clearRequestedFileNames();

signals:
    void currentEditorChanged(Core::IEditor *editor);
    void editorOpened(Core::IEditor *editor);
    void editorAboutToClose(Core::IEditor *editor);

private:
    IEditorFactory *factoryFor(const QString &fileName, Id editorId) const;
    void setCurrentEditor(IEditor *editor);
    void tabChanged(int index);
    void tabCloseRequested(int index);
    void updateTabTitle(IEditor *editor);
    static void dropEditor(IEditor *editor);

    QTabWidget *m_area;
    QList<IEditor *> m_editors;
    QPointer<IEditor> m_current;
    QStringList m_requested;
    QString m_lastOpenError;
    bool m_switching = false;
};

} // namespace Core

Q_DECLARE_OPERATORS_FOR_FLAGS(Core::EditorManager::OpenEditorFlags)

#endif
