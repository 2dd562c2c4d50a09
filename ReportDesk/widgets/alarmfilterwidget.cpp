/*
 * Builds the alarm filter page and keeps its choice in filterDef. The two radio buttons set the
 * filter kind and enable the matching inputs. The tool button opens AlarmlistDialog over the list
 * model and copies the checked rows back as ids and a name text. setAlarmFilter loads a definition
 * and redraws the page from it. The tool button does nothing until setModel and setAllAlarmsModel
 * have given both models.
 */
#include "alarmfilterwidget.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>

#include "alarmfiltermodel.h"
#include "alarmlistdialog.h"
#include "tagchannelitemmodel.h"

AlarmFilterWidget::AlarmFilterWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(242, 309);
    auto *grid = new QGridLayout(this);
    radioButton_selectedAlarms = new QRadioButton(tr("Selected Alarms"), this);
    radioButton_selectedAlarms->setObjectName(QStringLiteral("radioButton_selectedAlarms"));
    // setChecked doesn't emit clicked, so the inputs keep their default enabled states until a
    // click or a call to setAlarmFilter.
    radioButton_selectedAlarms->setChecked(true);
    toolButton_selectAlarms = new QToolButton(this);
    toolButton_selectAlarms->setObjectName(QStringLiteral("toolButton_selectAlarms"));
    toolButton_selectAlarms->setText(tr("Alarms..."));
    lineEdit_selectedAlarms = new QLineEdit(this);
    lineEdit_selectedAlarms->setObjectName(QStringLiteral("lineEdit_selectedAlarms"));
    radioButton_alarmsUnderClss = new QRadioButton(tr("Alarms Under Class"), this);
    radioButton_alarmsUnderClss->setObjectName(QStringLiteral("radioButton_alarmsUnderClss"));
    lineEdit_alarmsUnderClass = new QLineEdit(this);
    lineEdit_alarmsUnderClass->setObjectName(QStringLiteral("lineEdit_alarmsUnderClass"));
    auto *filler = new QWidget(this);
    filler->setObjectName(QStringLiteral("widget"));
    filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(radioButton_selectedAlarms, 0, 0);
    grid->addWidget(toolButton_selectAlarms, 0, 1);
    grid->addWidget(lineEdit_selectedAlarms, 1, 0, 1, 2);
    grid->addWidget(radioButton_alarmsUnderClss, 2, 0, 1, 2);
    grid->addWidget(lineEdit_alarmsUnderClass, 3, 0, 1, 2);
    grid->addWidget(filler, 4, 0, 1, 2);
    QMetaObject::connectSlotsByName(this);
}

// Enables the selection inputs and disables the class text when checked; the kind is set even when
// checked is false.
void AlarmFilterWidget::on_radioButton_selectedAlarms_clicked(bool checked)
{
    filterDef.ftip = ALARMS_SELECTEDS;
    lineEdit_selectedAlarms->setEnabled(checked);
    toolButton_selectAlarms->setEnabled(checked);
    lineEdit_alarmsUnderClass->setEnabled(!checked);
}

void AlarmFilterWidget::on_radioButton_alarmsUnderClss_clicked(bool checked)
{
    filterDef.ftip = ALARMS_UNDER_CLASS;
    lineEdit_selectedAlarms->setEnabled(!checked);
    toolButton_selectAlarms->setEnabled(!checked);
    lineEdit_alarmsUnderClass->setEnabled(checked);
}

void AlarmFilterWidget::on_toolButton_selectAlarms_clicked()
{
    if (!listModel || !allAlarmsModel)
        return;
    {
        // The dialog edits check states in listModel directly and is destroyed at the end of this
        // block, before the rows are read.
        AlarmlistDialog dialog(listModel, allAlarmsModel, this);
        dialog.exec();
    }
    filterDef.itemIdList.clear();
    QString names;
    for (int r = 0; r < listModel->rowCount(); ++r) {
        const QVariant state = listModel->index(r, 1).data(Qt::CheckStateRole);
        bool isInt = false;
        const int check = state.toInt(&isInt);
        // Only a valid integer state equal to Qt::Checked counts, so partially checked rows are
        // skipped. For example, rows 12 Pump checked, 15 Fan unchecked and 20 Valve checked give
        // the text "Pump; Valve" and the ids 12 and 20.
        if (!state.isValid() || !isInt || check != Qt::Checked)
            continue;
        if (!names.isEmpty())
            names += QStringLiteral("; ");
        names += listModel->index(r, 1).data().toString();
        // the row's own id: names need not be unique
        filterDef.itemIdList.append(listModel->index(r, 0).data().toString().toInt());
    }
    lineEdit_selectedAlarms->clear();
    lineEdit_selectedAlarms->setText(names);
}

void AlarmFilterWidget::setAlarmFilter(const AlarmFilterDef &def)
{
    filterDef.ftip = def.ftip;
    filterDef.itemIdList = def.itemIdList;
    filterDef.alarmclass = def.alarmclass;
    // The slots are called by hand because setChecked doesn't emit clicked, and any other kind
    // leaves the buttons as they are.
    if (def.ftip == ALARMS_SELECTEDS) {
        radioButton_selectedAlarms->setChecked(true);
        on_radioButton_selectedAlarms_clicked(true);
    } else if (def.ftip == ALARMS_UNDER_CLASS) {
        radioButton_alarmsUnderClss->setChecked(true);
        on_radioButton_alarmsUnderClss_clicked(true);
    }
    QStringList names;
    // Without tchModel each id gives an empty name, so two ids show as "; ".
    for (int id : def.itemIdList)
        names << (tchModel ? tchModel->getAlarmNameWithId(id) : QString());
    lineEdit_selectedAlarms->clear();
    lineEdit_selectedAlarms->setText(names.join(QStringLiteral("; ")));
    lineEdit_alarmsUnderClass->setText(def.alarmclass);
}
