#ifndef CORE_NEWFILEDIALOG_H
#define CORE_NEWFILEDIALOG_H

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace Core {

class IWizard;

// The host's New File dialog: the wizards of the object pool by category.
class NewFileDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewFileDialog(QWidget *parent = nullptr);

    QList<IWizard *> wizards() const { return m_wizards; }
    IWizard *selectedWizard() const;
    void selectWizard(IWizard *wizard);

private:
    void currentChanged();

    QTreeWidget *m_tree;
    QLabel *m_description;
    QList<IWizard *> m_wizards;
};

} // namespace Core

#endif
