// Inserting, deleting, loading and name-checking channels, tags and alarms.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "errorpresenter.h"
#include "projectrows.h"

using namespace projectrows;

namespace {

// The new row's id: PostgreSQL gives it through RETURNING, SQLite as the row id.
QString withReturning(const QString &insert, DatabaseType type, const char *idColumn)
{
    // Only for PostgreSQL is RETURNING and the key column appended, so the insert itself yields a
    // one-row result holding the new key, for example "... RETURNING tag_id". For any other type
    // the statement comes back unchanged, and insertedId reads the key afterwards.
    if (type == DB_PGSQL)
        return insert + QStringLiteral(" RETURNING ") + QLatin1String(idColumn);
    return insert;
}

// Must follow the insert's exec on the same connection. For PostgreSQL it reads the RETURNING row
// still held by q; otherwise last_insert_rowid() is per connection and reflects the latest insert
// on it. An invalid QVariant means no id could be read.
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

} // namespace

// ---------------------------------------------------------------------------
// Loads shared with the duplication operations

bool ProjectDatabase::fetchTag(int tagId, pEtiketDef_t &tag)
{
    // Marked as not stored before any check, so every early return leaves that id; only a found
    // row fills the tag.
    tag.Id = kNotStoredId;
    if (!inConnectionThread("loadTagInfo") || !m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(selectByKeyStatement(SQL_TAG_TABLE));
    q.bindValue(QStringLiteral(":tag_id"), tagId);
    // An unknown id and a failed query both return false, and the caller cannot tell them apart.
    if (!q.exec() || !q.next())
        return false;
    fillTag(q, tag, NumbersThroughText);
    return true;
}

bool ProjectDatabase::fetchAlarm(int alarmId, pAlarmItem_t &alarm)
{
    alarm.Id = kNotStoredId;
    if (!inConnectionThread("loadAlarmInfo") || !m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(selectByKeyStatement(SQL_ALARM_TABLE));
    q.bindValue(QStringLiteral(":alarm_id"), alarmId);
    if (!q.exec() || !q.next())
        return false;
    fillAlarm(q, alarm);
    return true;
}

// ---------------------------------------------------------------------------
// Inserts

QVariant ProjectDatabase::insertTag(pEtiketDef_t *tag)
{
    // Every failure, including a null tag or the wrong thread, returns an invalid QVariant; a
    // valid result holds the new int id.
    if (!inConnectionThread("insertTag"))
        return QVariant();
    if (!tag)
        return QVariant();
    // the id comes from the insert itself: a read-back by name finds the wrong
    // row when two tags share a name
    const QString sql = withReturning(insertStatement(SQL_TAG_TABLE, false), m_dbType, "tag_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    // The same false flag goes to insertStatement and bindTag: the key is left to the database,
    // and the bound placeholders must match the statement.
    bindTag(q, *tag, false);
    if (!q.exec()) {
        qDebug().noquote() << QStringLiteral("SQL Query: ") + sql;
        qDebug() << "Error with the sql: " << q.lastError();
        // Shown through ErrorPresenter as well as logged, with the full statement and the driver's
        // text.
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("%1, %2 ").arg(sql, q.lastError().text()));
        return QVariant();
    }
    // Read before finish(): for PostgreSQL the id is the RETURNING row held by this query, which
    // finish() would discard.
    const QVariant id = insertedId(q, m_db, m_dbType);
    q.finish();
    // The row is inserted even in this case; the caller just gets no id, and the macro step is
    // skipped.
    if (!id.isValid()) {
        qDebug() << "The new tag's id could not be read back";
        return QVariant();
    }

    // Runs after the insert because the id is only known now. For example, macro "set(###)" with
    // new id 42 becomes "set(42)" in both the passed tag and the stored row.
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
        // A failed macro update is only logged; the new id is still returned, and the passed tag
        // already holds the replaced macro.
        if (!u.exec()) {
            qDebug() << "Error with the sql: " << u.lastError();
            qDebug().noquote() << update;
        }
    }
    return QVariant(id.toInt());
}

// Stores the tag under its own Id. Nothing is returned, "###" in the macro is not replaced, and a
// failure is logged and shown but not reported to the caller.
void ProjectDatabase::insertTagWithId(pEtiketDef_t *tag)
{
    if (!inConnectionThread("insertTagWithId"))
        return;
    if (!tag)
        return;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString sql = insertStatement(SQL_TAG_TABLE, true);
    q.prepare(sql);
    bindTag(q, *tag, true);
    if (!q.exec()) {
        qDebug().noquote() << QStringLiteral("SQL Query: ") + sql;
        qDebug() << "Error with the sql: " << q.lastError();
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("%1, %2 ").arg(sql, q.lastError().text()));
    }
}

// Same flow as insertTag, without the macro step and its final finish().
QVariant ProjectDatabase::insertChannel(pKanalDef_t *channel)
{
    if (!inConnectionThread("insertChannel"))
        return QVariant();
    if (!channel)
        return QVariant();
    const QString sql = withReturning(insertStatement(SQL_CHANNEL_TABLE, false), m_dbType, "kanal_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    bindChannel(q, *channel, false);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("Channel Insert Error : %1  ").arg(q.lastError().text()));
        return QVariant();
    }
    const QVariant id = insertedId(q, m_db, m_dbType);
    // A channel whose id cannot be read back gives an invalid result, just as a failed insert
    // does.
    return id.isValid() ? QVariant(id.toInt()) : QVariant();
}

// Returns channel->Id on success without reading anything back, since the statement stores that
// very id.
QVariant ProjectDatabase::insertChannelWithId(pKanalDef_t *channel)
{
    if (!inConnectionThread("insertChannelWithId"))
        return QVariant();
    if (!channel)
        return QVariant();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // with the listen port too: leaving it out stored the channel's listen port as NULL
    const QString sql = insertStatement(SQL_CHANNEL_TABLE, true);
    q.prepare(sql);
    bindChannel(q, *channel, true);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote() << QStringLiteral("sql: ") + sql;
        ErrorPresenter::critical(tr("ZentriplexEditor"), tr("Channel Insert Error : %1  ").arg(q.lastError().text()));
        return QVariant();
    }
    // the row carries the id it was given
    return QVariant(channel->Id);
}

// Unlike the tag and channel inserts, a failure here is only logged, never shown to the user.
QVariant ProjectDatabase::insertAlarm(pAlarmItem_t *alarm)
{
    if (!inConnectionThread("insertAlarm"))
        return QVariant();
    if (!alarm)
        return QVariant();
    const QString sql = withReturning(insertStatement(SQL_ALARM_TABLE, false), m_dbType, "alarm_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    bindAlarm(q, *alarm, false);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        return QVariant();
    }
    const QVariant id = insertedId(q, m_db, m_dbType);
    return id.isValid() ? QVariant(id.toInt()) : QVariant();
}

// Stores the alarm under its own Id; failures are only logged, and nothing is returned.
void ProjectDatabase::insertAlarmWithId(pAlarmItem_t *alarm)
{
    if (!inConnectionThread("insertAlarmWithId"))
        return;
    if (!alarm)
        return;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(insertStatement(SQL_ALARM_TABLE, true));
    bindAlarm(q, *alarm, true);
    if (!q.exec())
        qDebug() << "Error with the sql: " << q.lastError();
}

// ---------------------------------------------------------------------------
// Deletes

bool ProjectDatabase::runBoundDelete(const QString &sql, const QString &placeholder, const QVariant &value)
{
    // Binds the one named placeholder and runs the statement. A DELETE that matches no row still
    // succeeds, so true does not mean a row was removed.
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
    // tx is false when the database is closed, the driver lacks transactions or begin fails. Tags
    // go first, and the channel delete runs only if they went; without a transaction, a failing
    // second delete leaves the tags gone and the channel row in place.
    bool ok = runBoundDelete(QStringLiteral("DELETE FROM tags WHERE kanal_id = :kanal_id"), key, channelId);
    if (ok)
        ok = runBoundDelete(QStringLiteral("DELETE FROM channels WHERE kanal_id = :kanal_id"), key, channelId);
    // Without a transaction there is nothing to commit or undo, and the outcome is dropped because
    // the method returns nothing.
    if (!tx)
        return;
    if (!ok) {
        // Undoes the tag delete as well, so the tags and the channel stay together.
        m_db.rollback();
        return;
    }
    // A failed commit is logged and rolled back; the caller is not told.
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

// Removes every alarm carrying the class, since a class has no row of its own; it returns true
// even when no alarm had that class.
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
    // The result flag is dropped: a caller learns of a miss only from tag.Id being left at
    // kNotStoredId.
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
    // On a closed database the user sees a critical box and the name counts as free; a failed
    // query also counts as free.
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
    // Matches the whole name exactly. For example, two tags named "Pump" give a count of 2 and
    // true, while no row or a count of 0 gives false.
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

// Not built on nameInUse: it counts the alarm rows of the class and has no open-database check, so
// a closed database only shows up as a failed query returning false.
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
