// Inserting, deleting, loading and name-checking channels, tags and alarms.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "errorpresenter.h"
#include "subscriberlist.h"

namespace {

const QString kTagInsert = QStringLiteral(
    "INSERT INTO tags( tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype, "
    "macro, islogging,  privilegelevel ,tagtype ,schedulerindex , loggingfreq , loggingmethod , readRight1, "
    "readRight2, writeRight1, writeRight2, keywords,enabled,description,unitname,protocolobjecttype) values( "
    ":tagname,:kanal_id,:polfreq,:deviceaddress,:variableaddress,:variablesize,:variabletype,:macro, :islogging, "
    ":privilegelevel,:tagtype,:schedulerindex,:loggingfreq ,:loggingmethod ,:readRight1,:readRight2,:writeRight1,"
    ":writeRight2,:keywords,:enabled,:description,:unitname, :protocolobjecttype)");

const QString kTagInsertWithId = QStringLiteral(
    "INSERT INTO tags( tag_id, tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, "
    "variabletype, macro, islogging,  privilegelevel ,tagtype , schedulerindex, loggingfreq, loggingmethod, "
    "readRight1, readRight2, writeRight1, writeRight2, keywords, enabled, description, unitname, protocolobjecttype "
    ") values( :tag_id,:tagname,:kanal_id,:polfreq,:deviceaddress,:variableaddress,:variablesize,:variabletype,"
    ":macro, :islogging, :privilegelevel,:tagtype,:schedulerindex,:loggingfreq,:loggingmethod,:readRight1,"
    ":readRight2,:writeRight1,:writeRight2,:keywords,:enabled,:description,:unitname,:protocolobjecttype )");

const QString kChannelInsert = QStringLiteral(
    "INSERT INTO channels( kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, serverport, "
    "listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto , connectionto, frameto, "
    "groupid, station, enabled, logicpropath , description) values(:kanal_name,:mediatype_id,:sockettype_id,"
    ":paritytype_id,:protocoltype_id,:serverport, :listenport,:serverip,:filterip,:comport,:baudrate,:databit,"
    ":stopbit,:responseto ,:connectionto,:frameto ,:groupid,:station,:enabled,:logicpropath,:description)");

// With the listen port too: leaving it out stored the channel's listen port as NULL.
const QString kChannelInsertWithId = QStringLiteral(
    "INSERT INTO channels( kanal_id, kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, "
    "serverport, listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto , connectionto, "
    "frameto, groupid, station, enabled,  logicpropath,  description) values( :kanal_id,:kanal_name,:mediatype_id,"
    ":sockettype_id,:paritytype_id,:protocoltype_id,:serverport,:listenport,:serverip,:filterip,:comport,:baudrate,"
    ":databit,:stopbit,:responseto ,:connectionto,:frameto,:groupid,:station, :enabled, :logicpropath,:description )");

const QString kAlarmInsert = QStringLiteral(
    "INSERT INTO alarms( alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, tag_id, alarm_type, "
    "alarm_level, comp_type, limitVal, checkVal1, checkVal2, limit_tag_id, limit_tag2_id, readright1, readright2, "
    "subscribers  ) values(:alarm_name,:alarm_desc,:alarm_class,:enabled,:ackrequired,:islogging,:tag_id,"
    ":alarm_type,:alarm_level,:comp_type,:limitVal,:checkVal1 ,:checkVal2,:limit_tag_id,:limit_tag2_id,"
    ":readright1,:readright2,:subscribers)");

const QString kAlarmInsertWithId = QStringLiteral(
    "INSERT INTO alarms( alarm_id, alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, tag_id, "
    "alarm_type, alarm_level, comp_type, limitVal, checkVal1, checkVal2 ,limit_tag_id,  limit_tag2_id, readright1, "
    "readright2, subscribers) values( :alarm_id,:alarm_name,:alarm_desc,:alarm_class,:enabled,:ackrequired,"
    ":islogging,:tag_id,:alarm_type,:alarm_level,:comp_type,:limitVal,:checkVal1,:checkVal2 ,:limit_tag_id,"
    ":limit_tag2_id,:readright1,:readright2,:subscribers)");

const QString kTagSelect = QStringLiteral(
    "SELECT tag_id, tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype, macro, "
    "islogging,  privilegelevel ,tagtype , schedulerindex, loggingfreq, loggingmethod, readRight1, readRight2, "
    "writeRight1, writeRight2, keywords, enabled, description, unitname, protocolobjecttype FROM tags WHERE tag_id = "
    ":tag_id  ");

const QString kAlarmSelect = QStringLiteral(
    "SELECT alarm_id,alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, tag_id, alarm_type, "
    "alarm_level, comp_type, limitVal, checkVal1, checkVal2, limit_tag_id, limit_tag2_id , readRight1, "
    "readRight2,subscribers FROM alarms WHERE alarm_id = :alarm_id");

// The new row's id: PostgreSQL gives it through RETURNING, SQLite as the row id.
QString withReturning(const QString &insert, DatabaseType type, const char *idColumn)
{
    if (type == DB_PGSQL)
        return insert + QStringLiteral(" RETURNING ") + QLatin1String(idColumn);
    return insert;
}

QVariant insertedId(QSqlQuery &q, const QSqlDatabase &db, DatabaseType type)
{
    if (type == DB_PGSQL)
        return q.next() ? q.value(0) : QVariant();
    // Asked directly: the driver's lastInsertId() reports row id 0 as "none",
    // and SQLite numbers the first row after the placeholder -1 as 0.
    QSqlQuery rowid(db);
    rowid.setForwardOnly(true);
    if (rowid.exec(QStringLiteral("SELECT last_insert_rowid()")) && rowid.next())
        return rowid.value(0);
    return QVariant();
}

void bindTag(QSqlQuery &q, const pEtiketDef_t &t)
{
    q.bindValue(QStringLiteral(":tagname"), t.Name);
    q.bindValue(QStringLiteral(":kanal_id"), t.Kanal_Id);
    q.bindValue(QStringLiteral(":polfreq"), t.PollFrequency);
    q.bindValue(QStringLiteral(":deviceaddress"), t.DeviceAddress);
    q.bindValue(QStringLiteral(":variableaddress"), t.VariableAddress);
    q.bindValue(QStringLiteral(":variablesize"), t.VariableSize);
    q.bindValue(QStringLiteral(":variabletype"), int(t.VariableType));
    q.bindValue(QStringLiteral(":macro"), t.Macro);
    q.bindValue(QStringLiteral(":islogging"), int(t.IsLogging));
    q.bindValue(QStringLiteral(":privilegelevel"), int(t.PriLevel));
    q.bindValue(QStringLiteral(":tagtype"), int(t.TagType));
    q.bindValue(QStringLiteral(":schedulerindex"), int(t.SchedulerIndex));
    q.bindValue(QStringLiteral(":loggingfreq"), t.LoggingFreq);
    q.bindValue(QStringLiteral(":loggingmethod"), t.LoggingMethod);
    q.bindValue(QStringLiteral(":readRight1"), t.ReadRight1);
    q.bindValue(QStringLiteral(":readRight2"), t.ReadRight2);
    q.bindValue(QStringLiteral(":writeRight1"), t.WriteRight1);
    q.bindValue(QStringLiteral(":writeRight2"), t.WriteRight2);
    q.bindValue(QStringLiteral(":keywords"), t.Keywords);
    q.bindValue(QStringLiteral(":enabled"), t.Enabled ? 1 : 0);
    q.bindValue(QStringLiteral(":description"), t.Description);
    q.bindValue(QStringLiteral(":unitname"), t.UnitName);
    q.bindValue(QStringLiteral(":protocolobjecttype"), int(t.Protocolobjecttype));
}

void bindChannel(QSqlQuery &q, const pKanalDef_t &c)
{
    q.bindValue(QStringLiteral(":kanal_name"), c.Name);
    q.bindValue(QStringLiteral(":mediatype_id"), int(c.MediaType));
    q.bindValue(QStringLiteral(":sockettype_id"), int(c.SocketType));
    q.bindValue(QStringLiteral(":paritytype_id"), int(c.Paritybit));
    q.bindValue(QStringLiteral(":protocoltype_id"), int(c.ProtokolType));
    q.bindValue(QStringLiteral(":serverport"), c.ServerPORT);
    q.bindValue(QStringLiteral(":listenport"), c.ListenPORT);
    q.bindValue(QStringLiteral(":serverip"), c.ServerIP);
    q.bindValue(QStringLiteral(":filterip"), c.FilterIP);
    q.bindValue(QStringLiteral(":comport"), c.Comport);
    q.bindValue(QStringLiteral(":baudrate"), c.Baudrate);
    q.bindValue(QStringLiteral(":databit"), c.Databit);
    q.bindValue(QStringLiteral(":stopbit"), c.Stopbit);
    q.bindValue(QStringLiteral(":responseto"), c.ResponseTimeout);
    q.bindValue(QStringLiteral(":connectionto"), c.ConnectionTimeout);
    q.bindValue(QStringLiteral(":frameto"), c.FrameTimeout);
    q.bindValue(QStringLiteral(":groupid"), c.GroupID);
    q.bindValue(QStringLiteral(":station"), c.Station);
    q.bindValue(QStringLiteral(":enabled"), c.Enabled ? 1 : 0);
    q.bindValue(QStringLiteral(":logicpropath"), c.LogicProPath);
    q.bindValue(QStringLiteral(":description"), c.Description);
}

void bindAlarm(QSqlQuery &q, const pAlarmItem_t &a)
{
    q.bindValue(QStringLiteral(":alarm_name"), a.alarm_name);
    q.bindValue(QStringLiteral(":alarm_desc"), a.alarm_desc);
    q.bindValue(QStringLiteral(":alarm_class"), a.alarm_class);
    q.bindValue(QStringLiteral(":enabled"), int(a.enabled));
    q.bindValue(QStringLiteral(":ackrequired"), int(a.ackrequired));
    q.bindValue(QStringLiteral(":islogging"), int(a.islogging));
    q.bindValue(QStringLiteral(":tag_id"), a.tagID);
    q.bindValue(QStringLiteral(":alarm_type"), int(a.alarm_type));
    q.bindValue(QStringLiteral(":alarm_level"), int(a.alarm_level));
    q.bindValue(QStringLiteral(":comp_type"), int(a.comp_type));
    q.bindValue(QStringLiteral(":limitVal"), a.limitVal);
    q.bindValue(QStringLiteral(":checkVal1"), a.checkVal1);
    q.bindValue(QStringLiteral(":checkVal2"), a.checkVal2);
    q.bindValue(QStringLiteral(":limit_tag_id"), a.limit_tag_id);
    q.bindValue(QStringLiteral(":limit_tag2_id"), a.limit_tag2_id);
    q.bindValue(QStringLiteral(":readright1"), a.readRight1);
    q.bindValue(QStringLiteral(":readright2"), a.readRight2);
    // PostgreSQL reads this text into the integer[] column; SQLite keeps it as is.
    q.bindValue(QStringLiteral(":subscribers"), SubscriberList::format(a.subscribers, QStringLiteral(", ")));
}

// The 8-bit tag fields are read through their text, as 16-bit numbers cut to 8 bits.
quint8 unsigned8(const QVariant &v)
{
    bool ok = false;
    const ushort n = v.toString().trimmed().toUShort(&ok);
    return ok ? quint8(n & 0xFF) : 0;
}

qint8 signed8(const QVariant &v)
{
    bool ok = false;
    const short n = v.toString().trimmed().toShort(&ok);
    return ok ? qint8(n & 0xFF) : 0;
}

qint64 int64Text(const QVariant &v)
{
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Row readers shared with the duplication operations

void ProjectDatabase::readTagRow(const QSqlQuery &q, pEtiketDef_t &t)
{
    t.Id = q.value(0).toInt();
    t.Name = q.value(1).toString();
    t.Kanal_Id = q.value(2).toInt();
    t.PollFrequency = q.value(3).toInt();
    t.DeviceAddress = q.value(4).toString();
    t.VariableAddress = q.value(5).toString();
    t.VariableSize = q.value(6).toInt();
    t.VariableType = static_cast<Variable_Type>(q.value(7).toInt());
    t.Macro = q.value(8).toString();
    t.IsLogging = unsigned8(q.value(9));
    t.PriLevel = unsigned8(q.value(10));
    t.TagType = signed8(q.value(11));
    t.SchedulerIndex = signed8(q.value(12));
    t.LoggingFreq = q.value(13).toDouble();
    t.LoggingMethod = q.value(14).toString().trimmed().toInt();
    t.ReadRight1 = int64Text(q.value(15));
    t.ReadRight2 = int64Text(q.value(16));
    t.WriteRight1 = int64Text(q.value(17));
    t.WriteRight2 = int64Text(q.value(18));
    t.Keywords = q.value(19).toString();
    t.Enabled = q.value(20).toInt() != 0;
    t.Description = q.value(21).toString();
    t.UnitName = q.value(22).toString();
    t.Protocolobjecttype = qint8(q.value(23).toInt() & 0xFF);
}

void ProjectDatabase::readAlarmRow(const QSqlQuery &q, pAlarmItem_t &a)
{
    a.Id = q.value(0).toInt();
    a.alarm_name = q.value(1).toString();
    a.alarm_desc = q.value(2).toString();
    a.alarm_class = q.value(3).toString();
    a.enabled = qint8(q.value(4).toInt() & 0xFF);
    a.ackrequired = qint8(q.value(5).toInt() & 0xFF);
    a.islogging = qint8(q.value(6).toInt() & 0xFF);
    a.tagID = q.value(7).toInt();
    a.alarm_type = qint8(q.value(8).toInt() & 0xFF);
    a.alarm_level = qint8(q.value(9).toInt() & 0xFF);
    a.comp_type = qint8(q.value(10).toInt() & 0xFF);
    a.limitVal = q.value(11).toDouble();
    a.checkVal1 = q.value(12).toDouble();
    a.checkVal2 = q.value(13).toDouble();
    a.limit_tag_id = q.value(14).toInt();
    a.limit_tag2_id = q.value(15).toInt();
    const QVariant r1 = q.value(16);
    const QVariant r2 = q.value(17);
    a.readRight1 = r1.isValid() ? r1.toLongLong() : 0;
    a.readRight2 = r2.isValid() ? r2.toLongLong() : 0;
    // appended: callers load into a fresh record
    a.subscribers.append(SubscriberList::parse(q.value(18).toString()));
    a.currentState = ALRM_STATE_IDLE;
}

bool ProjectDatabase::fetchTag(int tagId, pEtiketDef_t &tag)
{
    tag.Id = kNotStoredId;
    if (!inConnectionThread("loadTagInfo") || !m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kTagSelect);
    q.bindValue(QStringLiteral(":tag_id"), tagId);
    if (!q.exec() || !q.next())
        return false;
    readTagRow(q, tag);
    return true;
}

bool ProjectDatabase::fetchAlarm(int alarmId, pAlarmItem_t &alarm)
{
    alarm.Id = kNotStoredId;
    if (!inConnectionThread("loadAlarmInfo") || !m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kAlarmSelect);
    q.bindValue(QStringLiteral(":alarm_id"), alarmId);
    if (!q.exec() || !q.next())
        return false;
    readAlarmRow(q, alarm);
    return true;
}

// ---------------------------------------------------------------------------
// Inserts

QVariant ProjectDatabase::insertTag(pEtiketDef_t *tag)
{
    if (!inConnectionThread("insertTag"))
        return QVariant();
    if (!tag)
        return QVariant();
    // the id comes from the insert itself: a read-back by name finds the wrong
    // row when two tags share a name
    const QString sql = withReturning(kTagInsert, m_dbType, "tag_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    bindTag(q, *tag);
    if (!q.exec()) {
        qDebug().noquote() << QStringLiteral("SQL Query: ") + sql;
        qDebug() << "Error with the sql: " << q.lastError();
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("%1, %2 ").arg(sql, q.lastError().text()));
        return QVariant();
    }
    const QVariant id = insertedId(q, m_db, m_dbType);
    q.finish();
    if (!id.isValid()) {
        qDebug() << "The new tag's id could not be read back";
        return QVariant();
    }

    const QString marker = QStringLiteral("###");
    if (tag->Macro.contains(marker)) {
        // a macro refers to its own tag through "###"
        const QString newId = QString::number(id.toInt());
        QSqlQuery u(m_db);
        const QString update = QStringLiteral("UPDATE tags SET macro = :macro WHERE tag_id = :tag_id");
        tag->Macro.replace(marker, newId);
        u.prepare(update);
        u.bindValue(QStringLiteral(":macro"), tag->Macro);
        u.bindValue(QStringLiteral(":tag_id"), id.toInt());
        if (!u.exec()) {
            qDebug() << "Error with the sql: " << u.lastError();
            qDebug().noquote() << update;
        }
    }
    return QVariant(id.toInt());
}

void ProjectDatabase::insertTagWithId(pEtiketDef_t *tag)
{
    if (!inConnectionThread("insertTagWithId"))
        return;
    if (!tag)
        return;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kTagInsertWithId);
    q.bindValue(QStringLiteral(":tag_id"), tag->Id);
    bindTag(q, *tag);
    if (!q.exec()) {
        qDebug().noquote() << QStringLiteral("SQL Query: ") + kTagInsertWithId;
        qDebug() << "Error with the sql: " << q.lastError();
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("%1, %2 ").arg(kTagInsertWithId, q.lastError().text()));
    }
}

QVariant ProjectDatabase::insertChannel(pKanalDef_t *channel)
{
    if (!inConnectionThread("insertChannel"))
        return QVariant();
    if (!channel)
        return QVariant();
    const QString sql = withReturning(kChannelInsert, m_dbType, "kanal_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    bindChannel(q, *channel);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("Channel Insert Error : %1  ").arg(q.lastError().text()));
        return QVariant();
    }
    const QVariant id = insertedId(q, m_db, m_dbType);
    return id.isValid() ? QVariant(id.toInt()) : QVariant();
}

QVariant ProjectDatabase::insertChannelWithId(pKanalDef_t *channel)
{
    if (!inConnectionThread("insertChannelWithId"))
        return QVariant();
    if (!channel)
        return QVariant();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kChannelInsertWithId);
    q.bindValue(QStringLiteral(":kanal_id"), channel->Id);
    bindChannel(q, *channel);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote() << QStringLiteral("sql: ") + kChannelInsertWithId;
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("Channel Insert Error : %1  ").arg(q.lastError().text()));
        return QVariant();
    }
    // the row carries the id it was given
    return QVariant(channel->Id);
}

QVariant ProjectDatabase::insertAlarm(pAlarmItem_t *alarm)
{
    if (!inConnectionThread("insertAlarm"))
        return QVariant();
    if (!alarm)
        return QVariant();
    const QString sql = withReturning(kAlarmInsert, m_dbType, "alarm_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    bindAlarm(q, *alarm);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        return QVariant();
    }
    const QVariant id = insertedId(q, m_db, m_dbType);
    return id.isValid() ? QVariant(id.toInt()) : QVariant();
}

void ProjectDatabase::insertAlarmWithId(pAlarmItem_t *alarm)
{
    if (!inConnectionThread("insertAlarmWithId"))
        return;
    if (!alarm)
        return;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kAlarmInsertWithId);
    q.bindValue(QStringLiteral(":alarm_id"), alarm->Id);
    bindAlarm(q, *alarm);
    if (!q.exec())
        qDebug() << "Error with the sql: " << q.lastError();
}

// ---------------------------------------------------------------------------
// Deletes

bool ProjectDatabase::runBoundDelete(const QString &sql, const QString &placeholder, const QVariant &value)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    q.bindValue(placeholder, value);
    if (q.exec())
        return true;
    qDebug() << "Error with the sql: " << q.lastError();
    return false;
}

void ProjectDatabase::deleteChannel(int channelId)
{
    if (!inConnectionThread("deleteChannel"))
        return;
    // One transaction: a channel whose tags could not be deleted stays with them.
    const bool tx = m_db.isOpen() && m_db.driver()->hasFeature(QSqlDriver::Transactions) && m_db.transaction();
    const QString key = QStringLiteral(":kanal_id");
    bool ok = runBoundDelete(QStringLiteral("DELETE FROM tags WHERE kanal_id = :kanal_id"), key, channelId);
    if (ok)
        ok = runBoundDelete(QStringLiteral("DELETE FROM channels WHERE kanal_id = :kanal_id"), key, channelId);
    if (!tx)
        return;
    if (!ok) {
        m_db.rollback();
        return;
    }
    if (!m_db.commit()) {
        qDebug() << "Error with the sql: " << m_db.lastError();
        m_db.rollback();
    }
}

void ProjectDatabase::deleteTag(int tagId)
{
    if (!inConnectionThread("deleteTag"))
        return;
    runBoundDelete(QStringLiteral("DELETE FROM tags WHERE tag_id = :tag_id"), QStringLiteral(":tag_id"), tagId);
}

void ProjectDatabase::deleteAlarm(int alarmId)
{
    if (!inConnectionThread("deleteAlarm"))
        return;
    runBoundDelete(QStringLiteral("DELETE FROM alarms WHERE alarm_id = :alarm_id"), QStringLiteral(":alarm_id"),
                   alarmId);
}

bool ProjectDatabase::deleteAlarmClass(const QString &className)
{
    if (!inConnectionThread("deleteAlarmClass"))
        return false;
    return runBoundDelete(QStringLiteral("DELETE FROM alarms WHERE alarm_class = :alarm_class"),
                          QStringLiteral(":alarm_class"), className);
}

// ---------------------------------------------------------------------------
// Loads

void ProjectDatabase::loadTagInfo(int tagId, pEtiketDef_t &tag)
{
    fetchTag(tagId, tag);
}

void ProjectDatabase::loadAlarmInfo(int alarmId, pAlarmItem_t &alarm)
{
    fetchAlarm(alarmId, alarm);
}

// ---------------------------------------------------------------------------
// Name checks

bool ProjectDatabase::nameInUse(const QString &sql, const QString &placeholder, const QString &name)
{
    if (!m_db.isOpen()) {
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("%1 database is not open ").arg(m_login.dbName));
        return false;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(placeholder, name);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        return false;
    }
    return q.next() && q.value(0).toLongLong() > 0;
}

bool ProjectDatabase::checkIfTagnameExists(const QString &tagName)
{
    if (!inConnectionThread("checkIfTagnameExists"))
        return false;
    return nameInUse(QStringLiteral("SELECT count(tagname) FROM tags WHERE tagname = :tagname  "),
                     QStringLiteral(":tagname"), tagName);
}

bool ProjectDatabase::checkIfAlarmnameExists(const QString &alarmName)
{
    if (!inConnectionThread("checkIfAlarmnameExists"))
        return false;
    return nameInUse(QStringLiteral("SELECT count(alarm_name) FROM alarms WHERE alarm_name = :alarm_name  "),
                     QStringLiteral(":alarm_name"), alarmName);
}

bool ProjectDatabase::checkIfChannelnameExists(const QString &channelName)
{
    if (!inConnectionThread("checkIfChannelnameExists"))
        return false;
    return nameInUse(QStringLiteral("SELECT count(kanal_name) FROM channels WHERE kanal_name = :kanal_name  "),
                     QStringLiteral(":kanal_name"), channelName);
}

bool ProjectDatabase::checkIfAlarmClassNameExists(const QString &className)
{
    if (!inConnectionThread("checkIfAlarmClassNameExists"))
        return false;
    const QString sql = QStringLiteral("SELECT count(alarm_id) FROM alarms WHERE alarm_class = :alarm_class  ");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":alarm_class"), className);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote() << QStringLiteral("sql: ") + sql;
        return false;
    }
    return q.next() && q.value(0).toLongLong() > 0;
}
