// Copies of stored tags, alarms, channels (with their tags) and alarm classes.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include "projectrows.h"


namespace {

// Prepended again and again for as long as a tag or alarm name is taken.
const QString kCopyPrefix = QStringLiteral("copy_");

// A decimal integer, 0 when the text is not one.
int decimalOrZero(const QString &text)
{
    // For example, " 12 " gives 12, "-3" gives -3, and "0x10" or "" give 0; callers treat anything
    // up to 0 as no number.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// Goes through insertTag, so "###" in the macro becomes the new id; Id ends as the new id or
// kNotStoredId.
void ProjectDatabase::storeTagCopy(pEtiketDef_t &tag)
{
    const QVariant id = insertTag(&tag);
    tag.Id = id.isValid() ? id.toInt() : kNotStoredId;
}

pEtiketDef_t ProjectDatabase::dublicateTag(int tagId)
{
    pEtiketDef_t tag;
    if (!fetchTag(tagId, tag))
        return tag;
    // For example, if "Pump" is taken it becomes "copy_Pump", and if that is taken too,
    // "copy_copy_Pump"; each try costs one count query.
    while (checkIfTagnameExists(tag.Name))
        tag.Name.prepend(kCopyPrefix);
    storeTagCopy(tag);
    return tag;
}

// Copies the tag into another channel under the prefixed name; that name is not checked, so it may
// match an existing tag.
pEtiketDef_t ProjectDatabase::dublicateTag(int tagId, const QString &prefix, int channelId)
{
    pEtiketDef_t tag;
    // found or not, not the sign of the id: SQLite numbers the first tag 0
    if (!fetchTag(tagId, tag))
        return tag;
    tag.Kanal_Id = channelId;
    tag.Name.prepend(prefix);
    storeTagCopy(tag);
    return tag;
}

// Starts from the stored tag that templ.Id names and takes from templ only what it sets: the name
// always, the channel when above 0, the macro when not null, and the device address when it reads
// as a decimal above 0.
pEtiketDef_t ProjectDatabase::dublicateTag(const pEtiketDef_t &templ)
{
    pEtiketDef_t tag;
    const int step = decimalOrZero(templ.VariableAddress);
    if (!fetchTag(templ.Id, tag))
        return tag;
    tag.Name = templ.Name;
    if (templ.Kanal_Id > 0)
        tag.Kanal_Id = templ.Kanal_Id;
    if (!templ.Macro.isNull())
        tag.Macro = templ.Macro;
    // templ.VariableAddress is used as a step: a stored "100" with step "4" becomes "104". A
    // stored address that is not a positive decimal keeps its text, and the sum is taken in 64
    // bits.
    if (step > 0) {
        const int stored = decimalOrZero(tag.VariableAddress);
        if (stored > 0)
            tag.VariableAddress = QString::number(qint64(stored) + step);
    }
    if (decimalOrZero(templ.DeviceAddress) > 0)
        tag.DeviceAddress = templ.DeviceAddress;
    storeTagCopy(tag);
    return tag;
}

// Renames the same way as the single-tag copy, then inserts; Id ends as the new id or
// kNotStoredId.
void ProjectDatabase::storeAlarmCopy(pAlarmItem_t &alarm)
{
    while (checkIfAlarmnameExists(alarm.alarm_name))
        alarm.alarm_name.prepend(kCopyPrefix);
    const QVariant id = insertAlarm(&alarm);
    alarm.Id = id.isValid() ? id.toInt() : kNotStoredId;
}

pAlarmItem_t ProjectDatabase::dublicateAlarm(int alarmId)
{
    pAlarmItem_t alarm;
    if (!fetchAlarm(alarmId, alarm))
        return alarm;
    storeAlarmCopy(alarm);
    return alarm;
}

// Like the tag template copy: the stored alarm, plus templ's name, its description when not null
// and its tag id when above 0; the name is still made unique.
pAlarmItem_t ProjectDatabase::dublicateAlarm(const pAlarmItem_t &templ)
{
    pAlarmItem_t alarm;
    if (!fetchAlarm(templ.Id, alarm))
        return alarm;
    alarm.alarm_name = templ.alarm_name;
    if (!templ.alarm_desc.isNull())
        alarm.alarm_desc = templ.alarm_desc;
    if (templ.tagID > 0)
        alarm.tagID = templ.tagID;
    storeAlarmCopy(alarm);
    return alarm;
}

pKanalDef_t ProjectDatabase::dublicateChannel(int channelId, const QString &prefix)
{
    pKanalDef_t ch;
    ch.Id = kNotStoredId;
    if (!inConnectionThread("dublicateChannel"))
        return ch;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(projectrows::selectByKeyStatement(SQL_CHANNEL_TABLE));
        q.bindValue(QStringLiteral(":kanal_id"), channelId);
        if (!q.exec() || !q.next())
            return ch;
        ch = projectrows::readChannel(q);
    }

    ch.Name.prepend(prefix);
    // Unlike tags and alarms, a taken name is not prefixed again: the copy stops and comes back
    // with kNotStoredId.
    if (checkIfChannelnameExists(ch.Name)) {
        ch.Id = kNotStoredId;
        return ch;
    }
    const QVariant newId = insertChannel(&ch);
    if (!newId.isValid()) {
        ch.Id = kNotStoredId;
        return ch;
    }
    ch.Id = newId.toInt();

    // The tag ids are collected first, so no insert runs under an open read of the same table.
    QList<int> tagIds;
    {
        const QString sql = QStringLiteral("SELECT tag_id FROM tags WHERE kanal_id = :kanal_id  ");
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":kanal_id"), channelId);
        // If the tag list cannot be read, the error is logged and the new channel is returned
        // without tags.
        if (q.exec()) {
            while (q.next())
                tagIds.append(q.value(0).toInt());
        } else {
            logSqlError(q, sql);
        }
    }
    for (int tagId : qAsConst(tagIds))
        dublicateTag(tagId, prefix, ch.Id);
    return ch;
}

// Returns the new class name, or an empty string when that name is taken, the class has no alarms,
// or any step fails.
QString ProjectDatabase::dublicateAlarmClass(const QString &className, const QString &prefix)
{
    if (!inConnectionThread("dublicateAlarmClass"))
        return QString();
    const QString newClass = prefix + className;
    if (checkIfAlarmClassNameExists(newClass))
        return QString();

    // The table is named without a schema, so the copy works on SQLite too.
    // Limits are read as doubles: a float read turned 0.1 into 0.10000000149011612.
    QVector<pAlarmItem_t> sources;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        const QString sql = projectrows::selectStatement(SQL_ALARM_TABLE) + QStringLiteral(" WHERE alarm_class = :alarm_class  ");
        q.prepare(sql);
        q.bindValue(QStringLiteral(":alarm_class"), className);
        if (!q.exec()) {
            logSqlError(q, sql);
            return QString();
        }
        while (q.next())
            sources.append(projectrows::readAlarm(q));
    }
    // A class exists only through its alarms: with none there is nothing to copy.
    if (sources.isEmpty())
        return QString();

    // For example, prefix "B2_" turns class "Boiler" into "B2_Boiler" and alarm "High" into
    // "B2_High". Alarm names are not checked here, and alarms inserted before a failed one stay
    // stored.
    for (pAlarmItem_t &a : sources) {
        a.alarm_class.prepend(prefix);
        a.alarm_name.prepend(prefix);
        if (!insertAlarm(&a).isValid())
            return QString();
    }
    return newClass;
}
