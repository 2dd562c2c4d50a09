/*
 * Keeps a TimeIntervalDef in step with three radio choices. The radio handlers enable one group of
 * controls and set intervaltip; timeinterval() reads the enabled controls into the stored def, and
 * setTimeinterval() writes a def back into them. The "between" end follows the clock through a
 * timer and through timeinterval(). m_settingEnd tells the widget's own writes to the end edit
 * apart from the user's.
 */
#include "timeintervalwidget.h"

#include <QDateTime>
#include <QTimer>

#include "ui_timeintervalwidget.h"

namespace {
const qint64 kUnits[] = { 60000LL, 3600000LL, 86400000LL, 604800000LL, 2592000000LL, 31556926000LL };
const int kUnitCount = int(sizeof(kUnits) / sizeof(kUnits[0]));
const int kYears = 5, kHours = 1, kMinutes = 0, kDays = 2;
// how often a following end is shown anew
const int kFollowRefreshMs = 30000;

TimeIntervalWidget::Clock &injectedClock()
{
    // A function-local static, so one clock serves every instance; it starts empty.
    static TimeIntervalWidget::Clock c;
    return c;
}

qint64 nowMs()
{
    // An empty std::function tests false, so the system clock is used until setClock gets a
    // callable.
    return injectedClock() ? injectedClock()() : QDateTime::currentMSecsSinceEpoch();
}
} // namespace

void TimeIntervalWidget::setClock(Clock c)
{
    injectedClock() = std::move(c);
}

TimeIntervalWidget::TimeIntervalWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TimeIntervalWidget)
{
    ui->setupUi(this);
    // The end is filled through followClock, so m_settingEnd keeps the change handler below from
    // switching following off.
    interval.intervaltip = TINTERVAL_BETWEEN;
    on_radioButton_betrween_clicked(true);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
    ui->dateTimeEdit_start->setDateTime(now.addSecs(-3600));
    followClock();
    // an edit by the user fixes the end
    connect(ui->dateTimeEdit_end, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_settingEnd)
            m_endFollowsClock = false;
    });
    // The timer is parented to the widget and dies with it; every 30 s it moves the end edit to
    // now while following lasts.
    auto *refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, &TimeIntervalWidget::followClock);
    refresh->start(kFollowRefreshMs);
}

void TimeIntervalWidget::followClock()
{
    if (!m_endFollowsClock)
        return;
    m_settingEnd = true;
    ui->dateTimeEdit_end->setDateTime(QDateTime::fromMSecsSinceEpoch(nowMs()));
    m_settingEnd = false;
}

TimeIntervalWidget::~TimeIntervalWidget()
{
    delete ui;
}

qint64 TimeIntervalWidget::unitMs(int index)
{
    return index >= 0 && index < kUnitCount ? kUnits[index] : 0;
}

void TimeIntervalWidget::on_radioButton_withinlast_clicked(bool checked)
{
    // With checked true, each handler enables its own group, disables the other two and sets
    // intervaltip.
    ui->spinBox_lastval->setEnabled(checked);
    ui->comboBox_lastunit->setEnabled(checked);
    ui->spinBox_moreval->setEnabled(!checked);
    ui->comboBox_moreunit->setEnabled(!checked);
    ui->dateTimeEdit_start->setEnabled(!checked);
    ui->dateTimeEdit_end->setEnabled(!checked);
    interval.intervaltip = TINTERVAL_WITHINLAST;
}

void TimeIntervalWidget::on_radioButton_morethan_clicked(bool checked)
{
    ui->spinBox_moreval->setEnabled(checked);
    ui->comboBox_moreunit->setEnabled(checked);
    ui->spinBox_lastval->setEnabled(!checked);
    ui->comboBox_lastunit->setEnabled(!checked);
    ui->dateTimeEdit_start->setEnabled(!checked);
    ui->dateTimeEdit_end->setEnabled(!checked);
    interval.intervaltip = TINTERVAL_MORETHAN;
}

void TimeIntervalWidget::on_radioButton_betrween_clicked(bool checked)
{
    ui->dateTimeEdit_start->setEnabled(checked);
    ui->dateTimeEdit_end->setEnabled(checked);
    ui->spinBox_lastval->setEnabled(!checked);
    ui->comboBox_lastunit->setEnabled(!checked);
    ui->spinBox_moreval->setEnabled(!checked);
    ui->comboBox_moreunit->setEnabled(!checked);
    interval.intervaltip = TINTERVAL_BETWEEN;
}

TimeIntervalDef TimeIntervalWidget::timeinterval()
{
    // The "within the last" combo is read only when that radio is checked; every other mode reads
    // the "more than" combo, and "between" then ignores unit.
    const int unitIndex = ui->radioButton_withinlast->isChecked() ? ui->comboBox_lastunit->currentIndex()
                                                                  : ui->comboBox_moreunit->currentIndex();
    const qint64 unit = unitMs(unitIndex);
    switch (interval.intervaltip) {
    case TINTERVAL_WITHINLAST:
        // The value is stored as a length in ms: 3 with the day unit (index 2) gives 3 × 86400000
        // = 259200000.
        interval.timeValue = unit * qint64(ui->spinBox_lastval->value());
        break;
    case TINTERVAL_MORETHAN:
        interval.timeValue = unit * qint64(ui->spinBox_moreval->value());
        break;
    case TINTERVAL_BETWEEN:
        interval.startTime = ui->dateTimeEdit_start->dateTime().toMSecsSinceEpoch();
        if (m_endFollowsClock) {
            // the edit shows whole seconds; the query takes the clock itself
            followClock();
            interval.endTime = nowMs();
            // Remembered so that setTimeinterval can tell this very def, when it is handed back,
            // from one with an end of its own.
            m_followedEnd = interval.endTime;
        } else {
            interval.endTime = ui->dateTimeEdit_end->dateTime().toMSecsSinceEpoch();
        }
        break;
    default:
        break;
    }
    return interval;
}

void TimeIntervalWidget::setTimeinterval(const TimeIntervalDef &d)
{
    interval = d;

    // the largest unit that divides the value exactly, else whole minutes
    int unit = kMinutes;
    qint64 count = d.timeValue / kUnits[kMinutes];
    // Years, months, weeks and days are tried from the largest down. 14 days (1209600000) shows as
    // 2 weeks, 30 days as 1 month, and 0 as 0 years.
    for (int u = kYears; u >= kDays; --u) {
        if (d.timeValue % kUnits[u] == 0) {
            unit = u;
            count = d.timeValue / kUnits[u];
            break;
        }
    }
    // Hours are tried only when no unit of a day or more fits: 7200000 gives 2 hours, while 90000
    // stays in minutes with the count truncated to 1.
    if (unit == kMinutes && d.timeValue % kUnits[kHours] == 0) {
        unit = kHours;
        count = d.timeValue / kUnits[kHours];
    }
    ui->comboBox_lastunit->setCurrentIndex(unit);
    ui->comboBox_moreunit->setCurrentIndex(unit);
    // the spin boxes keep the count within 1 .. 10000
    const int shown = int(qBound<qint64>(0, count, 100000));

    switch (d.intervaltip) {
    case TINTERVAL_MORETHAN:
        // setChecked does not emit clicked, so the matching handler is called by hand to enable
        // the controls and set intervaltip.
        ui->radioButton_morethan->setChecked(true);
        on_radioButton_morethan_clicked(true);
        ui->spinBox_moreval->setValue(shown);
        break;
    case TINTERVAL_WITHINLAST:
        ui->radioButton_withinlast->setChecked(true);
        on_radioButton_withinlast_clicked(true);
        ui->spinBox_lastval->setValue(shown);
        break;
    case TINTERVAL_BETWEEN:
        ui->radioButton_betrween->setChecked(true);
        on_radioButton_betrween_clicked(true);
        ui->dateTimeEdit_start->setDateTime(QDateTime::fromMSecsSinceEpoch(d.startTime));
        // a query this widget handed out while following keeps following;
        // any other end is the query's own
        m_endFollowsClock = m_endFollowsClock && d.endTime == m_followedEnd;
        // Guarded so that this write is not taken for a user edit that would end following.
        m_settingEnd = true;
        ui->dateTimeEdit_end->setDateTime(QDateTime::fromMSecsSinceEpoch(d.endTime));
        m_settingEnd = false;
        break;
    default:
        break;
    }
}
