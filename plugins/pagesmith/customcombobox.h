#ifndef CUSTOMCOMBOBOX_H
#define CUSTOMCOMBOBOX_H

#include <QComboBox>

// The drop-down list of the panels and pickers: it never takes keyboard focus
// and hands wheel turns on to its parents, so scrolling a panel or a dialog
// full of these never changes a selection by accident.
class CustomComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CustomComboBox(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // CUSTOMCOMBOBOX_H
