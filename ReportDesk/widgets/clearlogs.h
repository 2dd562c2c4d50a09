#ifndef REPORTDESK_CLEARLOGS_H
#define REPORTDESK_CLEARLOGS_H

#include <QDialog>
#include <QStringList>

class ProjectDatabase;

namespace reportdesk {

// Which logs to clean and how many days to keep. Only "Clean Now!" accepts.
class ClearLogs : public QDialog
{
    Q_OBJECT
public:
    explicit ClearLogs(QWidget *parent = nullptr);

    bool clearTags() const { return m_tags; }
    bool clearAlarms() const { return m_alarms; }
    bool clearEvents() const { return m_events; }
    int cleanOlderThan() const { return m_days; }

    // Deletes the ticked kinds older than the day count, alarm, tag and event
    // logs in that order, and names the kinds that failed.
    QStringList cleanOn(ProjectDatabase *logDb) const;

private slots:
    void on_checkBox_tags_clicked(bool checked) { m_tags = checked; }
    void on_checkBox_alarms_clicked(bool checked) { m_alarms = checked; }
    void on_checkBox_events_clicked(bool checked) { m_events = checked; }
    void on_spinBox_time_manCleanOlder_valueChanged(int days) { m_days = days; }
    void on_pushButton_cleanNow_clicked();

private:
    bool m_tags = false;
    bool m_alarms = false;
    bool m_events = false;
    int m_days = 7;
};

} // namespace reportdesk

#endif
