#ifndef USERRIGHTSWIDGET_H
#define USERRIGHTSWIDGET_H

#include <QPointer>
#include <QWidget>

#include "zentriplexproject.h" // QPointer needs the whole class

class QLineEdit;
class QToolButton;

// The access-rights cell: two 64-bit masks (rights 1-64 and 65-128), edited
// in the "Access Rights Selection" dialog behind its button.
class UserRightsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserRightsWidget(QWidget *parent = nullptr);

    // Not owned; may be null. Its database names the rights in the dialog.
    void setProject(ProjectDeck::ZentriplexProject *project);
    // Store and show a mask without emitting valueChanged.
    void setRights(const qint64 &rights);
    void setRights2(const qint64 &rights2);
    qint64 rights() const;
    qint64 rights2() const;

signals:
    // Only when the user accepts the dialog.
    void valueChanged(qint64 rights, qint64 rights2);

private slots:
    void on_toolButton_rightEdit_clicked();

private:
    QPointer<ProjectDeck::ZentriplexProject> m_project;
    QLineEdit *m_rights = nullptr;
    QLineEdit *m_rights2 = nullptr;
    QToolButton *m_edit = nullptr;
};

#endif // USERRIGHTSWIDGET_H
