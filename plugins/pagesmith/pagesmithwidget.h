/*
 * Declares the editor widget for one page. It holds the main editing widget, a modified flag and a
 * back-pointer to its editor, which stays null until setParentEditor. The setContent path and the
 * second save parameter are ignored by the implementation.
 */
#ifndef PAGESMITHWIDGET_H
#define PAGESMITHWIDGET_H

#include <QWidget>

class PageSmith;
class ScadaMainWidget;

// The page editor's widget: holds the editing widget.
class PageSmithWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PageSmithWidget(QWidget *parent = nullptr);

    bool setContent(const QByteArray &content, const QString &path);
    bool save(QString fileName, bool);
    void setFileName(QString name);
    void setParentEditor(PageSmith *editor);
    PageSmith *parentEditor() const { return m_editor; }
    ScadaMainWidget *mainWidget() const { return m_main; }
    bool isModified() const { return m_modified; }

signals:
    void contentModified();
    void currentChanged(int);
    void titleChanged(QString);

public slots:
    void slotContentModified();
    void slotCurrentTabChanged(int) {}

private:
    ScadaMainWidget *m_main;
    bool m_modified = false;
    PageSmith *m_editor = nullptr;
};

#endif
