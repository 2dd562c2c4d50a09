#ifndef REPORTQUERYDATA_H
#define REPORTQUERYDATA_H

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Enumerations of a report query; they travel and are stored as their numbers.

enum ReportContent : int {
    CONTENT_TAGLOGS = 0,
    CONTENT_ALARMLOGS = 1,
    CONTENT_EVENTLOGS = 2,
    CONTENT_TAGSTATS = 3
};

enum ViewType : int {
    VIEW_LIST = 0,
    VIEW_CHART_LSLINE = 1
};

enum PeriodType : int {
    PERIOD_ALL = 0,
    PERIOD_MIN = 1,
    PERIOD_HOURLY = 2,
    PERIOD_DAILY = 3,
    PERIOD_WEEKLY = 4,
    PERIOD_MONTHLY = 5,
    PERIOD_YEARLY = 6
};

enum TagFilterType : int {
    TAGS_SELECTEDS = 0,
    TAGS_UNDER_CHANNEL = 1,
    TAGS_UNDER_STATION = 2,
    TAGS_WITH_KEYWORDS = 3
};

enum AlarmFilterType : int {
    ALARMS_SELECTEDS = 0,
    ALARMS_UNDER_CLASS = 1
};

enum DataFilterType : int {
    DATA_NONE = 0,
    DATA_EQUAL = 1,
    DATA_SMALLER = 2,
    DATA_GREATER = 3,
    DATA_INRANGE = 4,
    DATA_OUTRANGE = 5,
    DATA_NOT_EQUAL = 6
};

enum TimeIntervalType : int {
    TINTERVAL_WITHINLAST = 0,
    TINTERVAL_MORETHAN = 1,
    TINTERVAL_BETWEEN = 2,
    TINTERVAL_ON_EXACT_TIME = 3,
    TINTERVAL_ON_RELATIVE_TIME = 4
};

enum ReportType : int {
    REPORT_ALLDATA = 0,
    REPORT_AVERAGES = 1,
    REPORT_DIFFERENCES = 2,
    REPORT_CHANGES_ON_MINUTE = 3,
    REPORT_CHANGES_ON_HOUR = 4,
    REPORT_CHANGES_ON_DAY = 5,
    REPORT_CHANGES_ON_WEEK = 6,
    REPORT_CHANGES_ON_MONTH = 7,
    REPORT_CHANGES_ON_YEAR = 8,
    REPORT_CHANGES_ON_THISMINUTE = 9,
    REPORT_CHANGES_ON_THISHOUR = 10,
    REPORT_CHANGES_ON_TODAY = 11,
    REPORT_CHANGES_ON_THISWEEK = 12,
    REPORT_CHANGES_ON_THISMONTH = 13,
    REPORT_CHANGES_ON_THISYEAR = 14,
    REPORT_CHANGES_ON_PREVMINUTE = 15,
    REPORT_CHANGES_ON_PREVHOUR = 16,
    REPORT_CHANGES_ON_YESTERDAY = 17,
    REPORT_CHANGES_ON_PREVWEEK = 18,
    REPORT_CHANGES_ON_PREVMONTH = 19,
    REPORT_CHANGES_ON_PREVYEAR = 20,
    REPORT_STATS_AVG_ON_PERIOD = 21,
    REPORT_STATS_SUM_ON_PERIOD = 22,
    REPORT_STATS_MAX_ON_PERIOD = 23,
    REPORT_STATS_MIN_ON_PERIOD = 24,
    REPORT_STATS_MEDIAN_ON_PERIOD = 25,
    REPORT_STATS_DIFF_ON_PERIOD = 26,
    REPORT_LAST_VALUE = 27,
    REPORT_ALLDATASAMPLED = 28,
    REPORT_MAX = 29 // count of kinds
};

// The value condition on a logged value.
struct DataRangeDef
{
    DataFilterType ftip = DATA_NONE;
    float limitVal = 0.0f;
    float lowerBound = 0.0f;
    float higherBound = 0.0f;
};

// Which tags a query reads.
struct TagFilterDef
{
    TagFilterType ftip = TAGS_SELECTEDS;
    QList<int> itemIdList;
    QString parentChannel;
    QString parentStation;
    QString keywords;
};

// Which alarms a query reads.
struct AlarmFilterDef
{
    AlarmFilterType ftip = ALARMS_SELECTEDS;
    QList<int> itemIdList;
    QString alarmclass;
};

struct TimeIntervalDef
{
    TimeIntervalType intervaltip = TINTERVAL_WITHINLAST;
    qint64 startTime = 0; // ms since the epoch
    qint64 endTime = 0;   // ms since the epoch
    qint64 timeValue = 0; // duration, time or period count, by intervaltip
    PeriodType timePeriod = PERIOD_ALL;
};

struct ReportTypeDef
{
    PeriodType periodTip = PERIOD_ALL;
    ReportType repTip = REPORT_ALLDATA;
    int timeFactor = 0;
    qint64 targetDatetime = 0; // ms since the epoch
};

// One report or trend query. Its only serialised form is the JSON object of
// writeToJson(); vtype and isValid stay local.
struct ReportQueryData
{
    QString queryName;
    ReportContent contentType = CONTENT_TAGLOGS;
    ReportTypeDef reptypedef;
    TimeIntervalDef timeinterval;
    TagFilterDef tagfilter;
    AlarmFilterDef alarmfilter;
    DataRangeDef datarange;
    double reservedVal = -1; // working value of the reporter
    int limitRowCount = 0;
    ViewType vtype = VIEW_LIST;
    bool isValid = false; // true after reading a JSON object

    void writeToJson(QJsonObject &json) const;
    void fromJson(const QJsonObject &json);
    QString toJsonString() const;
    // Parses the text (a message's query or a saved report filter); on anything
    // but a JSON object, on an object that repeats a key (or whose keys cannot be
    // compared as Qt's parser reads them), and on a value bound that
    // is not a number (written as null) returns false and keeps every field but
    // isValid. Bounds beyond the float range read as the largest finite float.
    bool fromJsonString(const QString &text);
};

Q_DECLARE_METATYPE(ReportQueryData)

#endif
