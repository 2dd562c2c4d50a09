#ifndef STATION_SCHEDULEITEMDIALOG_H
#define STATION_SCHEDULEITEMDIALOG_H

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QScrollArea;
class QVBoxLayout;

namespace station {

class ScheduleItemLine;

// "Schedule Configuration": one line per schedule tag. The caller owns the
// list of words; updateValues() writes the lines back into it.
class ScheduleItemDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScheduleItemDialog(QWidget *parent = nullptr);

    void setTagValues(QList<unsigned long> &values);
    void createLines();
    void updateValues();
    const QList<ScheduleItemLine *> &lines() const { return m_lines; }

    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    ScheduleItemLine *addNewLine(ScheduleItemLine *after);
    void deleteLine(ScheduleItemLine *line, bool all = false);

private:
    QList<ScheduleItemLine *> m_lines;
    QList<unsigned long> *m_values = nullptr;
};

} // namespace station

#endif
