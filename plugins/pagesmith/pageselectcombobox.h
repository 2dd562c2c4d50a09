#ifndef PAGESELECTCOMBOBOX_H
#define PAGESELECTCOMBOBOX_H

#include <QList>
#include <QWidget>

#include "pageselector.h"

class CustomComboBox;
class ProjectDataTree;
class QToolButton;

// Chooses a page of the project and reports it by page id: a drop-down list of
// page names between a search button and a refresh button.
class PageSelectComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit PageSelectComboBox(QWidget *parent = nullptr);

    // Not owned; null empties the list.
    void setProject(ProjectDataTree *tree);
    // Rebuilds the list from the page tree, by file name, without a signal;
    // the first page is current afterwards.
    void refreshList();
    // Selects the first page with that id without emitting; no entry when none has it.
    void setValue(int pageId);
    // The current page's id; -1 without a current entry.
    int value() const;
    // The same, 0 without a current entry.
    int currentPageId() const;
    QString currentText() const;
    void setCurrentIndex(int index);
    CustomComboBox *comboBox() const { return comboBox_pageList; }
    PageSelector *selector() { return &m_selector; }

signals:
    // A page became current through the user or the search dialog.
    void valueChanged(int pageId);

public slots:
    void onValueChanged(int index);
    void on_toolButton_pageSearch_clicked();
    void on_toolButton_refresh_clicked();

private:
    QToolButton *toolButton_pageSearch;
    CustomComboBox *comboBox_pageList;
    QToolButton *toolButton_refresh;
    ProjectDataTree *m_tree = nullptr;
    QList<int> m_pageIds; // one per entry, index for index
    PageSelector m_selector; // top-level, lives as long as the box
};

#endif // PAGESELECTCOMBOBOX_H
