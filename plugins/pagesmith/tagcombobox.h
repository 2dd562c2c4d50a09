#ifndef TAGCOMBOBOX_H
#define TAGCOMBOBOX_H

#include <QPointer>
#include <QStandardItemModel>
#include <QWidget>

#include "tagselector.h"

class CustomComboBox;
class QToolButton;

// A drop-down list of tag names with a search button in front of it.
class TagComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit TagComboBox(QWidget *parent = nullptr);

    // Not owned; given on to the search dialog. The list shows column 0 until
    // setModelColumn(1) makes it show the tag names.
    void setModel(QStandardItemModel *model);
    void setModelColumn(int column);
    void setCurrentIndex(int row);
    int currentIndex() const;
    QString currentText() const;

    // -1 without a current row.
    int getCurrentTagId() const;
    // Selects the first row with that id; an unknown id changes nothing.
    void setCurrentTagId(int tagId);

    TagSelector *selector() { return &m_selector; }

signals:
    void currentIndexChanged(int row);
    void iAmInvalid(); // kept for the scheduler picker's callers; never sent here

public slots:
    void on_toolButton_tagSearch_clicked();

private:
    QToolButton *toolButton_tagSearch;
    CustomComboBox *comboBox_tagList;
    QPointer<QStandardItemModel> m_model;
    TagSelector m_selector; // top-level, lives as long as the box
};

#endif // TAGCOMBOBOX_H
