#ifndef PAGEORDERDISPLAY_H
#define PAGEORDERDISPLAY_H

#include <QWidget>

class PageOrderEditor;
class QLineEdit;
class QToolButton;

// The page order line of the page panel with a button to the order dialog.
class PageOrderDisplay : public QWidget
{
    Q_OBJECT
public:
    // The editor is not owned.
    PageOrderDisplay(PageOrderEditor *editor, QWidget *parent = nullptr);

    void setText(const QString &text);

private:
    PageOrderEditor *m_editor = nullptr;
    QLineEdit *m_line = nullptr;
    QToolButton *m_edit = nullptr;
};

#endif // PAGEORDERDISPLAY_H
