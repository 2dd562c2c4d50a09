/*
 * Converts one 32-bit schedule word to editor widgets and back. setValue decodes the word by its
 * low two bits into the weekly or date-range editors, and getValue encodes the editors' current
 * state with weeklyWord or dateRangeWord. The two slots switch which editors are visible or
 * enabled. They are reached through connectSlotsByName, so they depend on the objectNames of the
 * combo box and the check box.
 */
#include "scheduleitemline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

namespace station {

namespace {

QDate yearField(quint32 word, int dayShift, int monthShift, int yearShift)
{
    // Example: a year field of 24, month 6 and day 15 give 15.06.2024; a field such as day 0 or
    // month 13 gives an invalid QDate.
    return QDate(int((word >> yearShift) & 63) + ScheduleItemLine::FirstYear, int((word >> monthShift) & 15),
        int((word >> dayShift) & 31));
}

QDateEdit *dateEditor(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    // Six bits of year: a date outside would reach the tag as another year.
    edit->setDateRange(QDate(ScheduleItemLine::FirstYear, 1, 1), QDate(ScheduleItemLine::LastYear, 12, 31));
    return edit;
}

QTimeEdit *timeEditor(QWidget *parent, const QString &name)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    // Seconds are not shown, and the word has no field for them.
    edit->setDisplayFormat(QStringLiteral("hh:mm"));
    return edit;
}

} // namespace

ScheduleItemLine::ScheduleItemLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScheduleItemLine"));
    resize(948, 38);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(9, 0, 0, 0);
    checkBox_active = new QCheckBox(tr("Active"), this);
    checkBox_active->setObjectName(QStringLiteral("checkBox_active"));
    checkBox_active->setMaximumWidth(100);
    layout->addWidget(checkBox_active);

    widget_container = new QWidget(this);
    widget_container->setObjectName(QStringLiteral("widget_container"));
    layout->addWidget(widget_container);
    auto *inner = new QHBoxLayout(widget_container);
    comboBox_type = new QComboBox(widget_container);
    comboBox_type->setObjectName(QStringLiteral("comboBox_type"));
    comboBox_type->addItem(tr("Time"));
    comboBox_type->addItem(tr("Date"));
    comboBox_type->setMinimumWidth(60);
    inner->addWidget(comboBox_type);

    widget_days = new QWidget(widget_container);
    widget_days->setObjectName(QStringLiteral("widget_days"));
    auto *dayRow = new QHBoxLayout(widget_days);
    dayRow->setSpacing(1);
    dayRow->setContentsMargins(2, 0, 2, 0);
    const QString dayNames[7]
        = { tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"), tr("Fri"), tr("Sat"), tr("Sun") };
    for (int i = 0; i < 7; ++i) {
        days[i] = new QCheckBox(dayNames[i], widget_days);
        // Index 0 is Monday, which matches bit 2 of the weekly word.
        days[i]->setObjectName(QStringLiteral("d%1").arg(i));
        dayRow->addWidget(days[i]);
    }
    inner->addWidget(widget_days);
    inner->addWidget(new QLabel(tr("Start:"), widget_container));
    timeEdit_startTime = timeEditor(widget_container, QStringLiteral("timeEdit_startTime"));
    inner->addWidget(timeEdit_startTime);
    dateEdit_startDate = dateEditor(widget_container, QStringLiteral("dateEdit_startDate"));
    inner->addWidget(dateEdit_startDate);
    inner->addWidget(new QLabel(tr("End:"), widget_container));
    timeEdit_endTime = timeEditor(widget_container, QStringLiteral("timeEdit_endTime"));
    inner->addWidget(timeEdit_endTime);
    dateEdit_endDate = dateEditor(widget_container, QStringLiteral("dateEdit_endDate"));
    inner->addWidget(dateEdit_endDate);

    // This must come after every objectName is set, because a renamed widget would silently lose
    // its slot.
    QMetaObject::connectSlotsByName(this);
    // Shows the time editors for the initial Time entry, since the combo box's own signals fired
    // before the slots were connected.
    on_comboBox_type_currentIndexChanged(0);
}

quint32 ScheduleItemLine::weeklyWord(
    const bool d[7], int startHour, int startMinute, int endHour, int endMinute)
{
    // Example: Monday only, 08:30 to 17:45 gives 1 | 1<<2 | 8<<10 | 30<<15 | 17<<21 | 45<<26 =
    // 3056541701.
    quint32 word = Weekly;
    for (int i = 0; i < 7; ++i)
        word |= quint32(d[i] ? 1 : 0) << (2 + i);
    return word | quint32(startHour & 31) << 10 | quint32(startMinute & 63) << 15
        | quint32(endHour & 31) << 21 | quint32(endMinute & 63) << 26;
}

quint32 ScheduleItemLine::dateRangeWord(const QDate &start, const QDate &end)
{
    // Years are stored as an offset from FirstYear in six bits, so 2024 is stored as 24; a year
    // after LastYear would wrap, and the editors' date range keeps such years out.
    return DateRange | quint32(start.day() & 31) << 2 | quint32(start.month() & 15) << 7
        | quint32((start.year() - FirstYear) & 63) << 11 | quint32(end.day() & 31) << 17
        | quint32(end.month() & 15) << 22 | quint32((end.year() - FirstYear) & 63) << 26;
}

void ScheduleItemLine::setValue(unsigned long value)
{
    // m_value keeps the raw word so that getValue can return it when the type is not one it
    // encodes.
    m_value = value;
    const quint32 word = quint32(value);
    // Type 3 is neither Weekly nor DateRange and is shown like an inactive line.
    m_type = int(word & 3);
    if (m_type == Weekly) {
        // The slot is called directly because setCurrentIndex emits no change when the index is
        // already the same.
        on_comboBox_type_currentIndexChanged(0);
        comboBox_type->setCurrentIndex(0);
        checkBox_active->setChecked(true);
        timeEdit_startTime->setTime(QTime(int(word >> 10 & 31), int(word >> 15 & 63)));
        timeEdit_endTime->setTime(QTime(int(word >> 21 & 31), int(word >> 26 & 63)));
        for (int i = 0; i < 7; ++i)
            days[i]->setChecked(word >> (2 + i) & 1);
    } else if (m_type == DateRange) {
        on_comboBox_type_currentIndexChanged(1);
        comboBox_type->setCurrentIndex(1);
        checkBox_active->setChecked(true);
        dateEdit_startDate->setDate(yearField(word, 2, 7, 11));
        dateEdit_endDate->setDate(yearField(word, 17, 22, 26));
    } else {
        // setChecked does not emit clicked, so the slot is called by hand to disable the editors.
        checkBox_active->setChecked(false);
        on_checkBox_active_clicked(false);
        comboBox_type->setCurrentIndex(0);
        on_comboBox_type_currentIndexChanged(0);
    }
}

unsigned long ScheduleItemLine::getValue()
{
    if (!checkBox_active->isChecked())
        return 0;
    // Combo index 0 (Time) maps to Weekly and index 1 (Date) maps to DateRange.
    const int type = comboBox_type->currentIndex() + 1;
    quint32 word;
    if (type == Weekly) {
        bool d[7];
        for (int i = 0; i < 7; ++i)
            d[i] = days[i]->isChecked();
        const QTime start = timeEdit_startTime->time();
        const QTime end = timeEdit_endTime->time();
        word = weeklyWord(d, start.hour(), start.minute(), end.hour(), end.minute());
    } else if (type == DateRange) {
        word = dateRangeWord(dateEdit_startDate->date(), dateEdit_endDate->date());
    } else {
        return static_cast<unsigned long>(m_value);
    }
    // The encoded word replaces the stored one, so a later call on an unchanged line returns the
    // same word.
    m_value = word;
    return word;
}

void ScheduleItemLine::on_comboBox_type_currentIndexChanged(int index)
{
    const bool time = index == 0;
    dateEdit_startDate->setVisible(!time);
    dateEdit_endDate->setVisible(!time);
    timeEdit_startTime->setVisible(time);
    timeEdit_endTime->setVisible(time);
    widget_days->setVisible(time);
}

void ScheduleItemLine::on_checkBox_active_clicked(bool checked)
{
    // Only the container is disabled; the check box itself stays usable so the line can be
    // activated again.
    widget_container->setEnabled(checked);
}

} // namespace station
