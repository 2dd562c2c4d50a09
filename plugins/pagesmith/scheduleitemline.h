#ifndef PAGESMITH_SCHEDULEITEMLINE_H
#define PAGESMITH_SCHEDULEITEMLINE_H

#include <QWidget>

class QStandardItemModel;
class QToolButton;

namespace pagesmith {

class SchedulerTagComboBox;

// One line of the scheduler dialog: add, remove and a scheduler tag picker.
class ScheduleItemLine : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleItemLine(QStandardItemModel *model, QWidget *parent = nullptr);

    void setTagId(int id);
    int getTagId() const;
    bool valid() const { return m_valid; }
    SchedulerTagComboBox *picker() const { return m_combo; }

signals:
    void newLine(ScheduleItemLine *line);
    void deleteMe(ScheduleItemLine *line);

public slots:
    void on_toolButton_add_clicked();
    void on_toolButton_remove_clicked();
    void setInvalid();

private:
    QToolButton *m_add;
    QToolButton *m_remove;
    SchedulerTagComboBox *m_combo;
    QStandardItemModel *m_model;
    bool m_valid = true;
};

// The add and remove buttons every editable line starts with.
QToolButton *lineAddButton(QWidget *line);
QToolButton *lineRemoveButton(QWidget *line);

} // namespace pagesmith

#endif
