// Copies of stored tags, alarms, channels (with their tags) and alarm classes.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>


namespace {

const QString kCopyPrefix = QStringLiteral("copy_");

// A decimal integer, 0 when the text is not one.
int decimalOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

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
    while (checkIfTagnameExists(tag.Name))
        tag.Name.prepend(kCopyPrefix);
    storeTagCopy(tag);
    return tag;
}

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
        const QString sql = QStringLiteral(
            "SELECT kanal_id,kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, "
            "serverport,listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto , "
            "connectionto, frameto, groupid, station, enabled, logicpropath,description FROM channels WHERE "
            "kanal_id = :kanal_id  ");
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":kanal_id"), channelId);
        if (!q.exec() || !q.next())
            return ch;
        ch.Id = q.value(0).toInt();
        ch.Name = q.value(1).toString();
        ch.MediaType = static_cast<Media_Type>(q.value(2).toInt());
        ch.SocketType = static_cast<Socket_Type>(q.value(3).toInt());
        ch.Paritybit = static_cast<Parity>(q.value(4).toInt());
        ch.ProtokolType = static_cast<Protocol_Type>(q.value(5).toInt());
        ch.ServerPORT = q.value(6).toUInt();
        ch.ListenPORT = q.value(7).toUInt();
        ch.ServerIP = q.value(8).toString();
        ch.FilterIP = q.value(9).toString();
        ch.Comport = q.value(10).toUInt();
        ch.Baudrate = q.value(11).toUInt();
        ch.Databit = q.value(12).toUInt();
        ch.Stopbit = q.value(13).toUInt();
        ch.ResponseTimeout = q.value(14).toUInt();
        ch.ConnectionTimeout = q.value(15).toUInt();
        ch.FrameTimeout = q.value(16).toUInt();
        ch.GroupID = q.value(17).toInt();
        const QVariant station = q.value(18);
        ch.Station = station.isValid() ? station.toString() : tr("General");
        const QVariant enabled = q.value(19);
        ch.Enabled = !enabled.isValid() || enabled.toInt() != 0;
        ch.LogicProPath = q.value(20).toString();
        ch.Description = q.value(21).toString();
    }

    ch.Name.prepend(prefix);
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
        if (q.exec()) {
            while (q.next())
                tagIds.append(q.value(0).toInt());
        } else {
            qDebug() << "Error with the sql: " << q.lastError();
            qDebug().noquote() << sql;
        }
    }
    for (int tagId : qAsConst(tagIds))
        dublicateTag(tagId, prefix, ch.Id);
    return ch;
}

QString ProjectDatabase::dublicateAlarmClass(const QString &className, const QString &prefix)
{
    if (!inConnectionThread("dublicateAlarmClass"))
        return QString();
    const QString newClass = prefix + className;
    if (checkIfAlarmClassNameExists(newClass))
        return QString();

    // The table is named without a schema, so the copy works on SQLite too.
    const QString sql = QStringLiteral(
        "SELECT alarm_id,alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, tag_id, alarm_type, "
        "alarm_level, comp_type, limitVal, checkVal1, checkVal2, limit_tag_id, limit_tag2_id, readRight1, "
        "readRight2, subscribers FROM alarms WHERE alarm_class = :alarm_class  ");
    QList<pAlarmItem_t> sources;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":alarm_class"), className);
        if (!q.exec()) {
            qDebug() << "Error with the sql: " << q.lastError();
            qDebug().noquote() << sql;
            return QString();
        }
        while (q.next()) {
            pAlarmItem_t a;
            // limits are read as doubles: a float read turned 0.1 into 0.10000000149011612
            readAlarmRow(q, a);
            sources.append(a);
        }
    }
    // A class exists only through its alarms: with none there is nothing to copy.
    if (sources.isEmpty())
        return QString();

    for (pAlarmItem_t &a : sources) {
        a.alarm_class.prepend(prefix);
        a.alarm_name.prepend(prefix);
        if (!insertAlarm(&a).isValid())
            return QString();
    }
    return newClass;
}
