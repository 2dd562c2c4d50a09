#ifndef TAGSELECTBOX_H
#define TAGSELECTBOX_H

#include <QPointer>
#include <QStandardItemModel>
#include <QWidget>

#include "tagselector.h"

class QLineEdit;
class QToolButton;

// A read-only tag field over the project's flat tag model, between a search
// button and a clear button. It keeps no row of its own: the tag it shows is
// the text of its field, found again by name.
class TagSelectBox : public QWidget
{
    Q_OBJECT
public:
    explicit TagSelectBox(QWidget *parent = nullptr);

    // Not owned; given on to the selector.
    void setModel(QStandardItemModel *model);
    QStandardItemModel *model() const { return m_model; }
    // Shows the name of that row; -1 or an unknown row empties the field. No signal.
    void setCurrentIndex(int row);
    // The first row named as the field; -1 when none is (an empty field too).
    int currentIndex() const;
    QString currentText() const;
    QString text() const { return currentText(); }

    // The id of currentIndex()'s row; -1 without one.
    int getCurrentTagId() const;
    // Shows the first tag with that id, without a signal; an unknown id changes nothing.
    void setCurrentTagId(int tagId);

    TagSelector *selector() { return &m_selector; }

signals:
    // Only from the buttons, after the field changed.
    void currentIndexChanged(int row);
    void iAmInvalid(); // kept for the scheduler picker's callers; never sent here

public slots:
    void on_toolButton_tagSearch_clicked();
    void on_toolButton_clicked();

private:
    QToolButton *toolButton_tagSearch;
    QLineEdit *label_taglist;
    QToolButton *toolButton;
    QPointer<QStandardItemModel> m_model;
    TagSelector m_selector; // top-level, lives as long as the box
};

#endif // TAGSELECTBOX_H
