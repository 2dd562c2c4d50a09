#ifndef PLANTSERVER_ALARMSTAB_H
#define PLANTSERVER_ALARMSTAB_H

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

class QTreeView;

namespace plantserver {

namespace Ui {
class AlarmsTab;
}
class AlarmLogTable;

// The "Alarms" page: active alarms, the project's alarm definitions and the
// alarm history of this run, which can be exported as XML.
class AlarmsTab : public QWidget
{
    Q_OBJECT
public:
    explicit AlarmsTab(QWidget *parent = nullptr);
    ~AlarmsTab() override;

    QTreeView *activeAlarms() const;
    QTreeView *definedAlarms() const;
    AlarmLogTable *alarmHistory() const;

    // The history as an XML document (UTF-8), dated now or at reportDate.
    QByteArray getHistoryLogData() const;
    QByteArray getHistoryLogData(const QDateTime &reportDate) const;
    // Writes the history to path, replacing a file there only when the whole
    // document was written; false when it could not be.
    bool exportHistoryTo(const QString &path) const;

    // An XML attribute name made from a header label: blanks removed and
    // every character an XML name cannot hold replaced by "_".
    static QString attributeName(const QString &label);

public slots:
    void on_pushButton_exportHistory_clicked();

private:
    Ui::AlarmsTab *ui;
};

} // namespace plantserver

#endif
