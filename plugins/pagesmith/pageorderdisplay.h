#ifndef PAGEORDERDISPLAY_H
#define PAGEORDERDISPLAY_H

#include <QPointer>
#include <QWidget>

class PageOrderEditor;
class QLineEdit;
class QPushButton;

// The page order line of the page panel with a button to the order dialog.
class PageOrderDisplay : public QWidget
{
    Q_OBJECT
public:
    // The editor is not owned.
    PageOrderDisplay(PageOrderEditor *editor, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private slots:
    // Refreshes the dialog's list from the project, then runs it.
    void on_pushButton_sortPages_clicked();

private:
    QPointer<PageOrderEditor> m_editor;
    QLineEdit *m_line = nullptr;
    QPushButton *m_edit = nullptr;
};

#endif // PAGEORDERDISPLAY_H
