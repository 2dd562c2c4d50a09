/*
 * Builds the clean-logs dialog in code and keeps its choices in members that the auto-connected
 * slots update. The three check boxes and the spin box feed m_tags, m_alarms, m_events and m_days,
 * and Clean Now accepts. cleanOn then hands those values to the project database, one call per
 * ticked kind.
 */
#include "clearlogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

#include "projectdatabase.h"

namespace reportdesk {

ClearLogs::ClearLogs(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("ClearLogs", "Clear Logs"));
    resize(465, 264);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The object names must match the on_<name>_clicked slots, because connectSlotsByName wires
    // them by name. The texts are only marked for translation here and are translated in the loop.
    const struct {
        const char *name;
        const char *text;
    } boxes[] = {{"checkBox_tags", QT_TRANSLATE_NOOP("ClearLogs", "Tag Logs")},
                 {"checkBox_alarms", QT_TRANSLATE_NOOP("ClearLogs", "Alarm Logs")},
                 {"checkBox_events", QT_TRANSLATE_NOOP("ClearLogs", "Event Logs")}};
    // The boxes fill row 0 from left to right: tags in column 0, alarms in 1, events in 2.
    int column = 0;
    for (const auto &b : boxes) {
        auto *box = new QCheckBox(QCoreApplication::translate("ClearLogs", b.text), this);
        box->setObjectName(QLatin1String(b.name));
        grid->addWidget(box, 0, column++);
    }
    auto *label = new QLabel(QCoreApplication::translate("ClearLogs", "Clear logs older than"), this);
    label->setObjectName(QStringLiteral("label_6"));
    grid->addWidget(label, 1, 0);
    auto *spin = new QSpinBox(this);
    spin->setObjectName(QStringLiteral("spinBox_time_manCleanOlder"));
    spin->setRange(0, 999);
    // The spin box starts at m_days (7), and each change flows back through
    // on_spinBox_time_manCleanOlder_valueChanged.
    spin->setValue(m_days);
    spin->setSuffix(QCoreApplication::translate("ClearLogs", " days"));
    grid->addWidget(spin, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    auto *clean = new QPushButton(QCoreApplication::translate("ClearLogs", "Clean Now!"), this);
    clean->setObjectName(QStringLiteral("pushButton_cleanNow"));
    clean->setAutoDefault(false);
    grid->addWidget(clean, 2, 0, 1, 3);
    // This must run after every child has its object name, or the on_ slots stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

void ClearLogs::on_pushButton_cleanNow_clicked()
{
    setResult(QDialog::Accepted);
    accept();
    close();
}

QStringList ClearLogs::cleanOn(ProjectDatabase *logDb) const
{
    QStringList failed;
    // A null database yields an empty list, the same as full success.
    if (!logDb)
        return failed;
    // Unticked kinds are skipped, and a failure does not stop the later kinds.
    if (m_alarms && !logDb->clearAlarmLogs(m_days))
        failed << QCoreApplication::translate("ClearLogs", "Alarm Logs");
    if (m_tags && !logDb->clearTagLogs(m_days))
        failed << QCoreApplication::translate("ClearLogs", "Tag Logs");
    if (m_events && !logDb->clearEventLogs(m_days))
        failed << QCoreApplication::translate("ClearLogs", "Event Logs");
    return failed;
}

} // namespace reportdesk
