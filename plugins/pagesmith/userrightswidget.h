#ifndef USERRIGHTSWIDGET_H
#define USERRIGHTSWIDGET_H

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ProjectDeck {
class ZentriplexProject;
}

// The access-rights cell: two 64-bit masks (rights 1-64 and 65-128).
class UserRightsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserRightsWidget(QWidget *parent = nullptr);

    // Not owned; may be null.
    void setProject(ProjectDeck::ZentriplexProject *project);
    // Store and show a mask without emitting valueChanged.
    void setRights(const qint64 &rights);
    void setRights2(const qint64 &rights2);
    qint64 rights() const;
    qint64 rights2() const;

signals:
    // Only when the user edits the rights.
    void valueChanged(qint64 rights, qint64 rights2);

private:
    ProjectDeck::ZentriplexProject *m_project = nullptr;
    QLineEdit *m_rights = nullptr;
    QLineEdit *m_rights2 = nullptr;
    QToolButton *m_edit = nullptr;
};

#endif // USERRIGHTSWIDGET_H
