#ifndef USERRIGHTSDIALOG_H
#define USERRIGHTSDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>

#include "zentriplexproject.h" // QPointer needs the whole class

class ProjectDatabase;
class QCheckBox;
class QLabel;
class QTreeWidget;

// "Access Rights Selection": one check box per right 1..128 over the two
// masks, named from the project database's access_rights when it has all 128.
class UserRightsDialog : public QDialog
{
    Q_OBJECT
public:
    // The project is not owned and may be null (then the boxes stay unnamed).
    explicit UserRightsDialog(ProjectDeck::ZentriplexProject *project, QWidget *parent = nullptr);

    // Rights 1..64 from the first mask, 65..128 from the second; a text that
    // is no decimal 64-bit number loads as 0.
    void updateRights(qint64 mask);
    void updateRights(const QString &text);
    void updateRights2(qint64 mask);
    void updateRights2(const QString &text);
    qint64 rights() const;
    qint64 rights2() const;

    QTreeWidget *rightsTree() const { return m_tree; }
    // The box of right id 1..128, null outside.
    QCheckBox *rightBox(int id) const;

private slots:
    void on_label_invert_linkActivated(const QString &link);
    void on_label_all_linkActivated(const QString &link);
    void on_label_none_linkActivated(const QString &link);

private:
    void initChecks();
    void initRightsNames();
    // Sets boxes offset+1 .. offset+64 from the mask's bits.
    void loadMask(int offset, qint64 mask);
    qint64 buildMask(int offset) const;
    QLabel *makeLink(const QString &name, const QString &text);

    QPointer<ProjectDeck::ZentriplexProject> m_project;
    ProjectDatabase *m_database = nullptr;
    QTreeWidget *m_tree = nullptr;
    QList<QCheckBox *> m_checks;
};

#endif // USERRIGHTSDIALOG_H
