#include "reportquerydata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <QSet>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Reads the JSON string whose opening quote is at json[*pos] into *text, escapes
// decoded as Qt's parser decodes them, and leaves *pos on its closing quote.
// False when it cannot be read that way.
bool readJsonString(const QByteArray &json, int *pos, QString *text)
{
    QByteArray raw;
    for (int i = *pos + 1; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            *text += QString::fromUtf8(raw);
            *pos = i;
            return true;
        }
        if (c != '\\') {
            raw += c;
            continue;
        }
        if (++i >= json.size())
            return false;
        *text += QString::fromUtf8(raw);
        raw.clear();
        const char e = json.at(i);
        switch (e) {
        case '"': case '\\': case '/': *text += QLatin1Char(e); break;
        case 'b': *text += QLatin1Char('\b'); break;
        case 'f': *text += QLatin1Char('\f'); break;
        case 'n': *text += QLatin1Char('\n'); break;
        case 'r': *text += QLatin1Char('\r'); break;
        case 't': *text += QLatin1Char('\t'); break;
        case 'u': {
            const QByteArray hex = json.mid(i + 1, 4);
            if (hex.size() != 4 || !std::all_of(hex.begin(), hex.end(), [](char h) { return std::isxdigit(uchar(h)); }))
                return false;
            const ushort unit = hex.toUShort(nullptr, 16);
            *text += QChar(unit); // surrogate halves pair up in the QString
            i += 4;
            break;
        }
        default:
            // Qt's parser reads an unknown escape as the character itself ("\L" is
            // "L"); a non-ASCII byte there it garbles, so that is not followed.
            if (uchar(e) >= 0x80)
                return false;
            *text += QLatin1Char(e);
            break;
        }
    }
    return false;
}

// Qt 5.15's JSON parser leaks the first value when an object repeats a key whose
// value is an object or an array, so query texts from outside with a repeated key
// never reach it, nor texts this check cannot read through. Only the structure is
// followed; the parser judges the rest.
bool mayRepeatKey(const QByteArray &json)
{
    struct Level
    {
        bool object;
        QSet<QString> keys;
    };
    std::vector<Level> levels;
    bool expectKey = false;
    for (int i = 0; i < json.size(); ++i) {
        switch (json.at(i)) {
        case '{':
            levels.push_back({true, {}});
            expectKey = true;
            break;
        case '[':
            levels.push_back({false, {}});
            expectKey = false;
            break;
        case '}':
        case ']':
            if (!levels.empty())
                levels.pop_back();
            expectKey = false;
            break;
        case ',':
            expectKey = !levels.empty() && levels.back().object;
            break;
        case '"': {
            QString text;
            if (!readJsonString(json, &i, &text))
                return true;
            if (expectKey) {
                QSet<QString> &keys = levels.back().keys;
                if (keys.contains(text))
                    return true;
                keys.insert(text);
            }
            expectKey = false;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

// A JSON number with an integral value that fits an int; anything else is 0.
int intMember(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d
        || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return 0;
    return int(d);
}

double doubleMember(const QJsonValue &v)
{
    return v.isDouble() ? v.toDouble() : 0.0;
}

// Bounds are floats: a value beyond the float range becomes the largest finite
// float of its sign, never infinity (which JSON cannot carry and would come back
// as 0). NaN stays NaN; the text reader refuses it.
float saturatedFloat(double d)
{
    constexpr double top = double(std::numeric_limits<float>::max());
    if (std::isnan(d))
        return std::numeric_limits<float>::quiet_NaN();
    if (d > top)
        return std::numeric_limits<float>::max();
    if (d < -top)
        return -std::numeric_limits<float>::max();
    return float(d);
}

float boundMember(const QJsonValue &v)
{
    return saturatedFloat(doubleMember(v));
}

// A bound that was NaN when written reads back as null: the condition cannot be
// restored, so the query is not taken rather than run with 0.
bool boundsAreNumbers(const QJsonObject &json)
{
    const QJsonObject range = json.value("datarange").toObject();
    for (const char *key : {"higherBound", "lowerBound", "limitVal"}) {
        const QJsonValue v = range.value(QLatin1String(key));
        if (v.isNull() || (v.isDouble() && std::isnan(v.toDouble())))
            return false;
    }
    return true;
}

QString textMember(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

// Times travel as decimal text so no precision is lost in a JSON number.
qint64 timeMember(const QJsonValue &v)
{
    bool ok = false;
    const qint64 value = v.toString().toLongLong(&ok, 10);
    return ok ? value : 0;
}

QJsonArray idArray(const QList<int> &ids)
{
    QJsonArray array;
    for (int id : ids)
        array.append(id);
    return array;
}

void readIdList(const QJsonValue &v, QList<int> &ids)
{
    ids.clear();
    if (!v.isArray())
        return;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &element : array)
        ids.append(intMember(element));
}

} // namespace

void ReportQueryData::writeToJson(QJsonObject &json) const
{
    json["queryname"] = queryName;
    json["contentType"] = int(contentType);
    json["reservedVal"] = reservedVal;
    json["limitRowCount"] = limitRowCount;

    QJsonObject rep;
    rep["periodTip"] = int(reptypedef.periodTip);
    rep["repTip"] = int(reptypedef.repTip);
    rep["targetDatetime"] = QString::number(reptypedef.targetDatetime);
    rep["timeFactor"] = reptypedef.timeFactor;
    json["reptypedef"] = rep;

    QJsonObject interval;
    interval["intervaltip"] = int(timeinterval.intervaltip);
    interval["startTime"] = QString::number(timeinterval.startTime);
    interval["endTime"] = QString::number(timeinterval.endTime);
    interval["timeValue"] = QString::number(timeinterval.timeValue);
    interval["timePeriod"] = QString::number(int(timeinterval.timePeriod));
    json["timeinterval"] = interval;

    QJsonObject range;
    range["ftip"] = int(datarange.ftip);
    range["higherBound"] = double(saturatedFloat(double(datarange.higherBound)));
    range["lowerBound"] = double(saturatedFloat(double(datarange.lowerBound)));
    range["limitVal"] = double(saturatedFloat(double(datarange.limitVal)));
    json["datarange"] = range;

    QJsonObject tags;
    tags["ftip"] = int(tagfilter.ftip);
    tags["parentChannel"] = tagfilter.parentChannel;
    tags["parentStation"] = tagfilter.parentStation;
    tags["keywords"] = tagfilter.keywords;
    tags["itemIdList"] = idArray(tagfilter.itemIdList);
    json["tagfilter"] = tags;

    QJsonObject alarms;
    alarms["alarmclass"] = alarmfilter.alarmclass;
    alarms["itemIdList"] = idArray(alarmfilter.itemIdList);
    json["alarmfilter"] = alarms;
}

void ReportQueryData::fromJson(const QJsonObject &json)
{
    queryName = textMember(json.value("queryname"));
    contentType = ReportContent(intMember(json.value("contentType")));
    reservedVal = doubleMember(json.value("reservedVal"));
    limitRowCount = intMember(json.value("limitRowCount"));

    // A missing or non-object member reads as an empty object: zeros throughout.
    const QJsonObject rep = json.value("reptypedef").toObject();
    reptypedef.periodTip = PeriodType(intMember(rep.value("periodTip")));
    reptypedef.repTip = ReportType(intMember(rep.value("repTip")));
    reptypedef.targetDatetime = timeMember(rep.value("targetDatetime"));
    reptypedef.timeFactor = intMember(rep.value("timeFactor"));

    const QJsonObject interval = json.value("timeinterval").toObject();
    timeinterval.intervaltip = TimeIntervalType(intMember(interval.value("intervaltip")));
    timeinterval.startTime = timeMember(interval.value("startTime"));
    timeinterval.endTime = timeMember(interval.value("endTime"));
    timeinterval.timeValue = timeMember(interval.value("timeValue"));
    bool ok = false;
    const int period = interval.value("timePeriod").toString().toInt(&ok, 10);
    timeinterval.timePeriod = PeriodType(ok ? period : 0);

    const QJsonObject range = json.value("datarange").toObject();
    datarange.ftip = DataFilterType(intMember(range.value("ftip")));
    datarange.higherBound = boundMember(range.value("higherBound"));
    datarange.lowerBound = boundMember(range.value("lowerBound"));
    datarange.limitVal = boundMember(range.value("limitVal"));

    const QJsonObject tags = json.value("tagfilter").toObject();
    tagfilter.ftip = TagFilterType(intMember(tags.value("ftip")));
    tagfilter.parentChannel = textMember(tags.value("parentChannel"));
    tagfilter.parentStation = textMember(tags.value("parentStation"));
    tagfilter.keywords = textMember(tags.value("keywords"));
    readIdList(tags.value("itemIdList"), tagfilter.itemIdList);

    // The alarm filter's kind does not travel; it keeps what it had.
    const QJsonObject alarms = json.value("alarmfilter").toObject();
    alarmfilter.alarmclass = textMember(alarms.value("alarmclass"));
    readIdList(alarms.value("itemIdList"), alarmfilter.itemIdList);
}

QString ReportQueryData::toJsonString() const
{
    QJsonObject json;
    writeToJson(json);
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
}

bool ReportQueryData::fromJsonString(const QString &text)
{
    isValid = false;
    const QByteArray utf8 = text.toUtf8();
    if (mayRepeatKey(utf8))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    if (!boundsAreNumbers(doc.object()))
        return false;
    fromJson(doc.object());
    isValid = true;
    return true;
}
