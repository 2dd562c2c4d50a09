#ifndef PAGESMITH_SCHEDULEITEMDIALOG_H
#define PAGESMITH_SCHEDULEITEMDIALOG_H

#include "editablelinelist.h"
#include "scheduleitemline.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QStandardItemModel;

namespace pagesmith {

// The scheduler item's tags, one editable line per scheduler tag.
class ScheduleItemDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScheduleItemDialog(QStandardItemModel *model, QWidget *parent = nullptr);

    // Called once, on a fresh dialog.
    void setTagList(const QList<int> &tags);
    // Every line's tag in display order.
    QList<int> getTagList();
    void createLines();

    const QList<ScheduleItemLine *> &lines() const { return m_lines.lines(); }
    QDialogButtonBox *buttonBox() const { return m_buttons; }

public slots:
    ScheduleItemLine *addNewLine(ScheduleItemLine *w);
    void deleteLine(ScheduleItemLine *line, bool all = false);

private:
    EditableLineList<ScheduleItemLine> m_lines;
    QList<int> m_tagList;
    QStandardItemModel *m_model;
    QDialogButtonBox *m_buttons;
};

} // namespace pagesmith

#endif
