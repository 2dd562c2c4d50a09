/*
 * Builds a page of seven check boxes that all start checked. Their object names let
 * connectSlotsByName bind each box's clicked signal to the matching slot, which shows or hides one
 * column of the attached tree view.
 */
#include "alarmcolumnswidget.h"

#include <QCheckBox>
#include <QTreeView>
#include <QVBoxLayout>

AlarmColumnsWidget::AlarmColumnsWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(207, 189);
    auto *layout = new QVBoxLayout(this);
    const struct {
        const char *name;
        const char *text;
    } boxes[] = {
        { "checkBox_columnAlarmLogID", QT_TR_NOOP("AlarmLogID") },
        { "checkBox_columnAlarmID", QT_TR_NOOP("AlarmId") },
        { "checkBox_columnTagName_2", QT_TR_NOOP("Data Value") },
        { "checkBox_columnKanalName_2", QT_TR_NOOP("TriggerTime") },
        { "checkBox_columnDeviceAdr_2", QT_TR_NOOP("AckTime") },
        { "checkBox_columnDataVal_2", QT_TR_NOOP("RecovTime") },
        { "checkBox_columnLogTime_2", QT_TR_NOOP("LogTime") },
    };
    for (const auto &b : boxes) {
        auto *box = new QCheckBox(tr(b.text), this);
        // The name must match the slot's on_<name>_clicked spelling exactly, or the box stays
        // unconnected.
        box->setObjectName(QLatin1String(b.name));
        box->setChecked(true);
        layout->addWidget(box);
    }
    QMetaObject::connectSlotsByName(this);
}

// Without a view, clicks do nothing.
void AlarmColumnsWidget::showColumn(int column, bool shown)
{
    if (m_view)
        m_view->setColumnHidden(column, !shown);
}
