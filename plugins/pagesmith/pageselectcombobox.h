#ifndef PAGESELECTCOMBOBOX_H
#define PAGESELECTCOMBOBOX_H

#include <QList>
#include <QWidget>

class CustomComboBox;
class ProjectDataTree;

// Chooses a page of the project and reports it by page id.
class PageSelectComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit PageSelectComboBox(QWidget *parent = nullptr);

    // Not owned; null empties the list.
    void setProject(ProjectDataTree *tree);
    // Selects the page with that id without emitting; no entry when none has it.
    void setValue(int pageId);
    CustomComboBox *comboBox() const { return m_combo; }

signals:
    void valueChanged(int pageId);

private:
    ProjectDataTree *m_tree = nullptr;
    CustomComboBox *m_combo = nullptr;
    QList<int> m_pageIds; // one per entry, index for index
};

#endif // PAGESELECTCOMBOBOX_H
