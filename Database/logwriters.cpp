// The log writers and maintenance of ProjectDatabase: tag, alarm and event log
// rows, the last-change and active-alarm tables, clean-up, aggregation and
// vacuum, and the readers of the active-alarm table. In the server each runs in
// the thread of the worker object that owns the connection.
#include "projectdatabase.h"

#include <QDate>
#include <QMap>
#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <functional>
#include <cmath>

namespace {

// Writes tag, alarm and event log rows and the last-change and active-alarm tables, and runs log
// clean-up, hourly aggregation and a nightly vacuum. Tag rows take two paths: logTagData and
// logTagDataList write at once, while bufferTagLog(s) append to a mutex-guarded buffer that
// flushTagLogs or the queued writeTagLogsWoken drain in chunks through writeTagLogs and
// insertTagRows. When a write fails and noteFailure returns true, the rows go back to the front of
// that buffer, which dropPastBound keeps within its bound; reportCaughtUp signals once the buffer
// is empty again after drops. Alarm, event, last-change, active-alarm and aggregation writes go
// through writeOrKeep, and the two upserts try an UPDATE first and fall back to a guarded INSERT
// in one transaction.
const qint64 kDayMs = 86400000;
// Rows per multi-row tag log insert: large enough to cut round trips, small
// enough that one failed statement costs little.
const int kTagLogBatch = 1000;
// Rows the writer takes from the buffer at a time: the logger's other queued
// work gets its turn between chunks.
const int kTagLogChunk = 10 * kTagLogBatch;

// Values go in at full precision; NaN (no value) as NULL.
QString sqlReal(double v)
{
    // Seventeen significant digits in 'g' form give back the same double when parsed, so no
    // precision is lost in the SQL text; 0.1, for example, becomes 0.10000000000000001.
    return std::isnan(v) ? QStringLiteral("NULL") : QString::number(v, 'g', 17);
}

QVariant boundReal(double v)
{
    // A null QVariant of type Double binds as SQL NULL, so a NaN value is stored as no value
    // rather than as a NaN.
    return std::isnan(v) ? QVariant(QVariant::Double) : QVariant(v);
}

void logStatementFailure(const QSqlQuery &q, const QString &sql)
{
    qDebug().noquote() << QStringLiteral("SQL Query: ") + sql;
    qDebug() << "Error with the sql: " << q.lastError();
}

// One tag log row; logdate is derived from logtime by the server, so it is the
// same instant whatever the session's zone.
QString tagLogValues(const TagLog &t)
{
    // %3 appears twice, so the one logtime fills both the logtime and the to_timestamp argument;
    // tag 7, value 1.5 and logtime 5000 give "(7 , 1.5, 5000, to_timestamp(5000/1000.0))".
    return QStringLiteral("(%1 , %2, %3, to_timestamp(%3/1000.0))")
        .arg(QString::number(t.tag_id), sqlReal(t.data_value), QString::number(t.logtime));
}

const QString kTagLogInsert =
    QStringLiteral("INSERT INTO logs.tag_log( tag_id , data_value, logtime, logdate ) values");

// Shared by every instance and thread; the atomic increment keeps two concurrent threadedSql calls
// from taking the same number.
std::atomic<int> temporaryCounter{0};

// An UPDATE of the key's row, or the INSERT when there was none, in one
// transaction; the values are bound by `bind`.
bool upsertRow(QSqlDatabase &db, const QString &update, const QString &insert,
               const std::function<void(QSqlQuery &)> &bind)
{
    // A transaction is used only if the driver has them and one could be begun; tx records whether
    // a commit or rollback is due at the end.
    const bool tx = db.driver()->hasFeature(QSqlDriver::Transactions) && db.transaction();
    QSqlQuery q(db);
    q.prepare(update);
    bind(q);
    bool ok = q.exec();
    // Points at the statement whose text is logged if a step fails.
    const QString *failed = &update;
    // Zero rows affected means no row had the key yet; the callers' INSERTs carry a NOT EXISTS
    // guard, so a row that appears between the two steps is not doubled.
    if (ok && q.numRowsAffected() == 0) {
        q.prepare(insert);
        bind(q);
        ok = q.exec();
        failed = &insert;
    }
    if (!ok)
        logStatementFailure(q, *failed);
    if (tx)
        ok ? db.commit() : db.rollback();
    return ok;
}

// Whether a count statement gives more than 0.
bool countAboveZero(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // A failed statement and an empty result both give false, so callers see an error the same way
    // as an absent key.
    if (!q.exec(sql) || !q.next()) {
        qDebug().noquote() << QStringLiteral("Error with the sql: ") + sql;
        return false;
    }
    return q.value(0).toLongLong() > 0;
}

} // namespace

bool ProjectDatabase::isOpened() const
{
    return m_db.isOpen();
}

bool ProjectDatabase::runSqlOnDB(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Only success is read, so forward-only spares the driver from keeping the results for
    // scrolling.
    q.setForwardOnly(true);
    const bool ok = q.exec(sql);
    if (!ok) {
        qDebug().noquote() << q.lastError().text();
        qDebug().noquote() << sql;
    }
    q.clear();
    return ok;
}

// Runs the statement on a clone of db's connection under a fresh name, then closes and removes
// that clone.
bool ProjectDatabase::threadedSql(QSqlDatabase &db, const QString &sql)
{
    QString name;
    // Tries connection0, connection1, … until a name no registered connection uses.
    do
        name = QStringLiteral("connection%1").arg(temporaryCounter++);
    while (QSqlDatabase::contains(name));
    bool ok = false;
    {
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(db, name);
        if (!clone.open()) {
            qDebug().noquote() << clone.lastError().text();
        } else {
            ok = runSqlOnDB(clone, sql);
            clone.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// ---------------------------------------------------------------------------
// Tag log

QSqlDatabase &ProjectDatabase::nextTagLogConnection()
{
    // Without a pool the rows still go in, on the main connection.
    if (databasePool.isEmpty()) {
        // -1 records that the main connection took the rows.
        m_lastTagLogConnection = -1;
        return m_db;
    }
    // Round robin over the pool. With 3 connections and curRunDB 2, index 2 is used and curRunDB
    // becomes 3; the next call finds 3 out of range and starts again at 0.
    int index = curRunDB;
    if (index < 0 || index >= databasePool.size())
        index = 0;
    curRunDB = index + 1;
    m_lastTagLogConnection = index;
    return databasePool[index];
}

bool ProjectDatabase::logTagData(TagLog tlog)
{
    if (!inConnectionThread("logTagData"))
        return false;
    // While the connection is not marked lost, the row goes in as one single-row INSERT on the
    // next connection.
    if (!m_lost && runSqlOnDB(nextTagLogConnection(), kTagLogInsert + tagLogValues(tlog)))
        return true;
    // The row is kept for later only when noteFailure returns true; otherwise it is not kept and
    // false is returned.
    if (noteFailure()) {
        {
            QMutexLocker lock(&m_tagLogMutex);
            m_tagLogBuffer.push_back(tlog);
        }
        dropPastBound();
    }
    return false;
}

bool ProjectDatabase::logTagDataList(const QList<TagLog> &tlogs)
{
    if (!inConnectionThread("logTagDataList"))
        return false;
    // While lost, the whole list is kept without any write being tried.
    QList<TagLog> unwritten;
    if (m_lost)
        unwritten = tlogs;
    else if (writeTagLogs(tlogs, &unwritten))
        return true;
    // rows of a lost connection wait, ahead of those gathered since
    if (!unwritten.isEmpty() && noteFailure()) {
        {
            QMutexLocker lock(&m_tagLogMutex);
            // At the front, because these rows are older than any gathered while they were being
            // written, so the buffer stays in time order.
            m_tagLogBuffer.insert(m_tagLogBuffer.begin(), unwritten.cbegin(), unwritten.cend());
            // writeTagLogChunk counts the rows it took out in m_tagRowsInHand; they are back in
            // the buffer, so the count is cleared.
            m_tagRowsInHand = 0; // they are back in the buffer
        }
        dropPastBound();
    }
    return false;
}

bool ProjectDatabase::writeTagLogs(const QList<TagLog> &tlogs, QList<TagLog> *unwritten)
{
    // Rows by UTC day: once a day's table exists (the partition trigger makes
    // it with the day's first rows), rows go straight into it, which spares the
    // trigger's per-row work. Its check constraint still guards the day.
    QMap<qint64, QList<const TagLog *>> byDay;
    for (const TagLog &t : tlogs)
        byDay[t.logtime - (((t.logtime % kDayMs) + kDayMs) % kDayMs)].append(&t);
    bool ok = true;
    bool lost = false; // once the connection is gone the rest is not tried
    for (auto day = byDay.cbegin(); day != byDay.cend(); ++day) {
        const QList<const TagLog *> &rows = day.value();
        if (lost) {
            for (const TagLog *row : rows)
                unwritten->append(*row);
            continue;
        }
        // The name is quoted because the date in it holds hyphens.
        const QString dayTable = QStringLiteral("logs.\"tag_log_%1\"")
                                     .arg(QDateTime::fromMSecsSinceEpoch(day.key(), Qt::UTC).toString(
                                         QStringLiteral("yyyy-MM-dd")));
        // Batches of kTagLogBatch rows: a day of 2500 rows goes as [0,1000), [1000,2000) and
        // [2000,2500).
        for (int from = 0; from < rows.size(); from += kTagLogBatch) {
            const int to = qMin(rows.size(), from + kTagLogBatch);
            if (lost) {
                for (int i = from; i < to; ++i)
                    unwritten->append(*rows.at(i));
                continue;
            }
            // Each batch may use a different pool connection.
            QSqlDatabase &db = nextTagLogConnection();
            // A day whose table has taken rows before gets them directly; if that fails the mark
            // is dropped and the same batch is tried through the parent table.
            if (m_dayTables.contains(day.key())) {
                if (insertTagRows(db, dayTable, rows, from, to))
                    continue;
                m_dayTables.remove(day.key()); // gone or changed: through the trigger again
            }
            const bool written = insertTagRows(db, QStringLiteral("logs.tag_log"), rows, from, to);
            // Success through the parent means the trigger has routed the rows, so later batches
            // of this day go straight to its table.
            if (written) {
                m_dayTables.insert(day.key());
            } else {
                for (int i = from; i < to; ++i)
                    unwritten->append(*rows.at(i));
                // Later batches are still tried unless noteFailure returns true.
                lost = noteFailure();
            }
            // False if any batch failed, even when later ones went in; the failed batches are in
            // unwritten.
            ok = written && ok;
        }
    }
    return ok;
}

bool ProjectDatabase::insertTagRows(QSqlDatabase &db, const QString &table, const QList<const TagLog *> &rows,
                                    int from, int to)
{
    // Other databases get a plain multi-row VALUES list in the statement text.
    if (m_dbType != DB_PGSQL) {
        QString values;
        for (int i = from; i < to; ++i)
            values += (i > from ? QStringLiteral(",") : QString()) + tagLogValues(*rows.at(i));
        return runSqlOnDB(db, QStringLiteral("INSERT INTO %1( tag_id , data_value, logtime, logdate ) values")
                                      .arg(table)
                                  + values);
    }
    // The rows as three bound array texts into one statement prepared once
    // per table and connection: the server parses no row lists, and the
    // statement text stays the same whatever the rows.
    QString ids;
    QString values;
    QString times;
    // The sizes are only capacity estimates per row; longer numbers just grow the strings.
    ids.reserve((to - from) * 6 + 2);
    values.reserve((to - from) * 20 + 2);
    times.reserve((to - from) * 14 + 2);
    ids += QLatin1Char('{');
    values += QLatin1Char('{');
    times += QLatin1Char('{');
    for (int i = from; i < to; ++i) {
        const TagLog &t = *rows.at(i);
        if (i > from) {
            ids += QLatin1Char(',');
            values += QLatin1Char(',');
            times += QLatin1Char(',');
        }
        ids += QString::number(t.tag_id);
        // NULL inside an array literal is a null element, so NaN is stored as NULL as on the other
        // path.
        values += std::isnan(t.data_value) ? QStringLiteral("NULL") : QString::number(t.data_value, 'g', 17);
        times += QString::number(t.logtime);
    }
    ids += QLatin1Char('}');
    values += QLatin1Char('}');
    times += QLatin1Char('}');
    QSqlQuery q = preparedQuery(
        QStringLiteral("INSERT INTO %1( tag_id , data_value, logtime, logdate ) SELECT r.t, r.v, r.l, "
                       "to_timestamp(r.l/1000.0) FROM unnest(?::integer[], ?::float8[], ?::bigint[]) AS r(t, v, l)")
            .arg(table),
        &db);
    q.bindValue(0, ids);
    q.bindValue(1, values);
    q.bindValue(2, times);
    if (!q.exec()) {
        // lastQuery gives the prepared statement's text for the log.
        logStatementFailure(q, q.lastQuery());
        return false;
    }
    return true;
}

void ProjectDatabase::bufferTagLog(TagLog tlog)
{
    bufferTagLogs(QVector<TagLog>{tlog});
}

void ProjectDatabase::bufferTagLogs(const QVector<TagLog> &tlogs)
{
    bool first = false;
    bool wake = false;
    bool full = false;
    {
        QMutexLocker lock(&m_tagLogMutex);
        m_tagLogBuffer.insert(m_tagLogBuffer.end(), tlogs.cbegin(), tlogs.cend());
        // When dropPastBoundLocked returns true, waitingRowsDropped is emitted once the lock is
        // released.
        first = dropPastBoundLocked();
        // A full batch or more in the buffer allows an immediate flush below.
        full = m_tagLogBuffer.size() >= size_t(kTagLogBatch);
        // m_tagLogFlushQueued keeps at most one queued wake-up pending; it is set here and cleared
        // by whichever of flushTagLogs or writeTagLogsWoken runs next.
        wake = !m_tagLogFlushQueued;
        m_tagLogFlushQueued = true;
    }
    if (first)
        emit waitingRowsDropped(m_maxBufferedRows);
    // in the writer's own thread a full batch goes at once
    if (full && !m_lost && QThread::currentThread() == thread())
        flushTagLogs();
    else if (wake)
        QMetaObject::invokeMethod(this, "writeTagLogsWoken", Qt::QueuedConnection);
}

bool ProjectDatabase::writeTagLogChunk(int maxRows, int *left)
{
    QList<TagLog> rows;
    {
        QMutexLocker lock(&m_tagLogMutex);
        if (!m_lost) {
            // While lost nothing is taken, so the rows stay in the buffer.
            const int n = qMin(maxRows, int(m_tagLogBuffer.size()));
            rows.reserve(n);
            // The rows are moved out and then erased, so only this call holds them while the lock
            // is released for the write.
            std::move(m_tagLogBuffer.begin(), m_tagLogBuffer.begin() + n, std::back_inserter(rows));
            m_tagLogBuffer.erase(m_tagLogBuffer.begin(), m_tagLogBuffer.begin() + n);
            m_tagRowsInHand = n;
        }
    }
    // An empty take counts as success.
    const bool ok = rows.isEmpty() || logTagDataList(rows);
    QMutexLocker lock(&m_tagLogMutex);
    m_tagRowsInHand = 0;
    *left = int(m_tagLogBuffer.size());
    // While lost, the call counts as successful only if nothing is left in the buffer.
    return ok && (!m_lost || m_tagLogBuffer.empty());
}

bool ProjectDatabase::flushTagLogs()
{
    int left = 0;
    {
        QMutexLocker lock(&m_tagLogMutex);
        // Clearing the flag first lets rows that arrive during the flush queue a wake-up of their
        // own.
        m_tagLogFlushQueued = false;
        left = int(m_tagLogBuffer.size());
    }
    // the rows here now; rows added meanwhile have a wake-up of their own
    bool ok = true;
    // The number of chunks is fixed by the count at the start: 25000 rows give chunks of 10000,
    // 10000 and 5000, and the loop ends early once the connection is lost.
    for (int todo = left; todo > 0 && !m_lost; todo -= kTagLogChunk)
        ok = writeTagLogChunk(qMin(todo, kTagLogChunk), &left) && ok;
    // While lost, true only if the buffer was emptied.
    if (m_lost)
        return left == 0;
    if (left == 0)
        reportCaughtUp();
    return ok;
}

void ProjectDatabase::writeTagLogsWoken()
{
    {
        QMutexLocker lock(&m_tagLogMutex);
        // Cleared before writing so rows buffered meanwhile can queue another wake-up.
        m_tagLogFlushQueued = false;
    }
    int left = 0;
    // One chunk per wake-up, so the thread's other queued events run between chunks.
    writeTagLogChunk(kTagLogChunk, &left);
    if (m_lost)
        return; // written when the connection is back
    if (left == 0) {
        reportCaughtUp();
        return;
    }
    bool wake = false;
    {
        QMutexLocker lock(&m_tagLogMutex);
        // Queues the next wake-up only if none is pending, so each chunk is followed by at most
        // one.
        wake = !m_tagLogFlushQueued;
        m_tagLogFlushQueued = true;
    }
    if (wake)
        QMetaObject::invokeMethod(this, "writeTagLogsWoken", Qt::QueuedConnection);
}

void ProjectDatabase::reportCaughtUp()
{
    qint64 dropped = 0;
    {
        QMutexLocker lock(&m_tagLogMutex);
        // Nothing to report unless rows were dropped and the buffer is now empty.
        if (m_droppedRows == 0 || !m_tagLogBuffer.empty())
            return;
        dropped = m_droppedRows;
        m_droppedRows = 0;
        m_dropSaid = false;
    }
    emit waitingRowsCaughtUp(dropped);
}

// ---------------------------------------------------------------------------
// Alarm and event log

bool ProjectDatabase::logAlarmData(AlarmLog alog)
{
    if (!inConnectionThread("logAlarmData"))
        return false;
    // The lambda holds its own copy of the row, captured by value, and writes it when writeOrKeep
    // calls it.
    return writeOrKeep([this, alog] { return writeAlarmLog(alog); });
}

bool ProjectDatabase::writeAlarmLog(const AlarmLog &alog)
{
    const QString sql = QStringLiteral("INSERT INTO logs.alarm_log( alarm_id, dataVal, actType, trigertime, acktime, "
                                       "recovtime, logtime ) values( :alarm_id, :dataval , :acttype , :trigertime , "
                                       ":acktime , :recovtime,  :logtime)");
    QSqlQuery q(m_db);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":alarm_id"), alog.alarm_id);
    // A NaN value is bound as NULL.
    q.bindValue(QStringLiteral(":dataval"), boundReal(alog.dataVal));
    q.bindValue(QStringLiteral(":acttype"), int(alog.currentState));
    q.bindValue(QStringLiteral(":trigertime"), alog.trigertime);
    q.bindValue(QStringLiteral(":acktime"), alog.acktime);
    q.bindValue(QStringLiteral(":recovtime"), alog.recovtime);
    q.bindValue(QStringLiteral(":logtime"), alog.logtime);
    if (q.exec())
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug().noquote() << sql;
    return false;
}

bool ProjectDatabase::logEventData(EventLog elog)
{
    if (!inConnectionThread("logEventData"))
        return false;
    return writeOrKeep([this, elog] { return writeEventLog(elog); });
}

bool ProjectDatabase::writeEventLog(const EventLog &elog)
{
    const QString sql = QStringLiteral("INSERT INTO logs.event_log( tag_id, user_name,ip_addr , logtime, event_desc, "
                                       "state_desc ) values( :tag_id,:user_name,:ip_addr,:logtime,:event_desc,:state_desc )");
    QSqlQuery q(m_db);
    q.prepare(sql);
    // Positions follow the order of the named placeholders in the statement.
    q.bindValue(0, elog.tag_id);
    q.bindValue(1, elog.user_name);
    q.bindValue(2, elog.ip_adr);
    q.bindValue(3, elog.logtime);
    q.bindValue(4, elog.event_desc);
    q.bindValue(5, elog.state_desc);
    if (q.exec())
        return true;
    logStatementFailure(q, sql);
    return false;
}

// ---------------------------------------------------------------------------
// Clean-up, aggregation, vacuum

void ProjectDatabase::clearLogs(LogType ltip, int days)
{
    // Nothing is deleted while the connection is marked lost; the caller's next run tries again.
    if (m_lost) {
        qDebug() << "Log clean-up skipped: the database is away; it runs again next night";
        return;
    }
    switch (ltip) {
    case LOG_TAG:
        clearTagLogs(days);
        break;
    case LOG_ALARM:
        clearAlarmLogs(days);
        break;
    case LOG_EVENT:
        clearEventLogs(days);
        break;
    default:
        break;
    }
}

bool ProjectDatabase::clearLogsOlderThan(const char *table, int days)
{
    if (!inConnectionThread("clearLogs") || !m_db.isOpen())
        return false;
    // days 30 gives a cut-off 2592000000 ms before now; rows with an older logtime are deleted.
    const qint64 cutoff = nowMs() - qint64(days) * kDayMs;
    // the table name is one of the three below, never outside input
    const QString sql = QStringLiteral("Delete from logs.%1 where logtime < :cutoff").arg(QLatin1String(table));
    QSqlQuery q(m_db);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":cutoff"), cutoff);
    if (q.exec())
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug().noquote() << sql;
    return false;
}

bool ProjectDatabase::clearTagLogs(int days)
{
    // Whole days go by dropping their table, which takes milliseconds where a
    // DELETE of millions of rows would stall the fresh rows queued behind it
    // on this connection; rows are deleted only in the one day the cut-off
    // falls in (and any row left in the parent table).
    if (!inConnectionThread("clearLogs") || !m_db.isOpen())
        return false;
    // Cut-off as in clearLogsOlderThan; rows at or after it stay.
    const qint64 cutoff = nowMs() - qint64(days) * kDayMs;
    QSqlQuery list(m_db);
    list.setForwardOnly(true);
    // Reads the PostgreSQL catalog for the child tables of logs.tag_log in schema logs.
    const QString listSql = QStringLiteral(
        "SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE i.inhparent = 'logs.tag_log'::regclass AND n.nspname = 'logs'");
    if (!list.exec(listSql)) {
        logStatementFailure(list, listSql);
        return false;
    }
    QList<qint64> whole;
    QList<qint64> boundary;
    while (list.next()) {
        const QString name = list.value(0).toString();
        // only names the partition function makes: the table name below is
        // formatted again from the parsed day, never taken from the catalog
        if (!name.startsWith(QLatin1String("tag_log_")) || name.size() != 18)
            continue;
        // A name that is not a date gives an invalid time and is skipped below.
        QDateTime day(QDate::fromString(name.mid(8), QStringLiteral("yyyy-MM-dd")), QTime(0, 0), Qt::UTC);
        if (!day.isValid())
            continue;
        const qint64 start = day.toMSecsSinceEpoch();
        // A day ending at or before the cut-off is dropped whole; the one day that starts before
        // the cut-off but ends after it has rows deleted; later days are left alone. With the
        // cut-off at noon, earlier days are dropped and that day's morning rows are deleted.
        if (start + kDayMs <= cutoff)
            whole << start;
        else if (start < cutoff)
            boundary << start;
    }
    list.clear();
    auto tableOf = [](qint64 start) {
        return QStringLiteral("logs.\"tag_log_%1\"")
            .arg(QDateTime::fromMSecsSinceEpoch(start, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd")));
    };
    bool ok = true;
    for (qint64 start : qAsConst(whole)) {
        // Forgotten first so writeTagLogs does not insert straight into a dropped table; a later
        // row for that day goes through the parent again.
        m_dayTables.remove(start);
        ok = runSqlOnDB(m_db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(tableOf(start))) && ok;
    }
    // ONLY limits the DELETE to rows held in the parent table itself, not its children.
    QStringList targets{QStringLiteral("ONLY logs.tag_log")};
    for (qint64 start : qAsConst(boundary))
        targets << tableOf(start);
    for (const QString &target : qAsConst(targets)) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE logtime < :cutoff").arg(target);
        QSqlQuery q(m_db);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":cutoff"), cutoff);
        if (!q.exec()) {
            logStatementFailure(q, sql);
            ok = false;
        }
    }
    return ok;
}

bool ProjectDatabase::clearAlarmLogs(int days)
{
    return clearLogsOlderThan("alarm_log", days);
}

bool ProjectDatabase::clearEventLogs(int days)
{
    return clearLogsOlderThan("event_log", days);
}

bool ProjectDatabase::backupLogs(const QString &, int)
{
    return false; // not built: no backup is ever written
}

bool ProjectDatabase::updateAgrTables(qint64 msecs)
{
    if (!inConnectionThread("updateAgrTables"))
        return false;
    // an hour missed while the database is away is aggregated when it is back
    return writeOrKeep([this, msecs] { return executeQuery(QStringLiteral("SELECT logs.gen_agrhour(%1);").arg(msecs)); });
}

bool ProjectDatabase::vacuumDatabase()
{
    // The window asks every second for an hour after midnight; one vacuum a
    // night is what is meant.
    const qint64 day = QDateTime::fromMSecsSinceEpoch(nowMs()).date().toJulianDay();
    // Skipped while lost without recording the day, so a later call that night can still vacuum.
    if (day == m_lastVacuumDay || m_lost)
        return false;
    m_lastVacuumDay = day;
    return executeQuery(QStringLiteral("VACUUM;"));
}

// ---------------------------------------------------------------------------
// Last-change and active-alarm tables

void ProjectDatabase::upsertLctRows(const QVector<TagLog> &tlogs)
{
    // Each row is a separate upsert through writeOrKeep.
    for (const TagLog &row : tlogs)
        upsertLctData(row);
}

bool ProjectDatabase::upsertLctData(TagLog tlog)
{
    if (!inConnectionThread("upsertLctData"))
        return false;
    return writeOrKeep([this, tlog] { return writeLct(tlog); });
}

bool ProjectDatabase::writeLct(const TagLog &tlog)
{
    if (!m_db.isOpen())
        return false;
    const QString update =
        QStringLiteral("UPDATE logs.lct_table SET logtime=:logtime, dataval = :dataval WHERE tag_id=:tag_id");
    const QString insert = QStringLiteral("INSERT INTO logs.lct_table (tag_id, logtime, dataval) SELECT :tag_id, "
                                          ":logtime, :dataval WHERE NOT EXISTS (SELECT 1 FROM logs.lct_table WHERE "
                                          "tag_id=:tag_id2)");
    return upsertRow(m_db, update, insert, [&tlog](QSqlQuery &q) {
        q.bindValue(QStringLiteral(":logtime"), tlog.logtime);
        q.bindValue(QStringLiteral(":dataval"), boundReal(tlog.data_value));
        q.bindValue(QStringLiteral(":tag_id"), tlog.tag_id);
        q.bindValue(QStringLiteral(":tag_id2"), tlog.tag_id);
    });
}

bool ProjectDatabase::checkLctIfTagExists(int tagId)
{
    if (!inConnectionThread("checkLctIfTagExists") || !m_db.isOpen())
        return false;
    const QString sql = QStringLiteral("SELECT count(tag_id) from logs.lct_table WHERE tag_id = %1 ").arg(tagId);
    return countAboveZero(m_db, sql);
}

void ProjectDatabase::initInsertLctData(TagLog tlog)
{
    if (!inConnectionThread("initInsertLctData"))
        return;
    // The row is written only when the check does not find the tag; since a failed check reads as
    // false, an error also leads to an upsert, which updates an existing row.
    writeOrKeep([this, tlog] { return checkLctIfTagExists(tlog.tag_id) || writeLct(tlog); });
}

bool ProjectDatabase::upsertAlogData(AlarmLog alog)
{
    if (!inConnectionThread("upsertAlogData"))
        return false;
    return writeOrKeep([this, alog] { return writeAlog(alog); });
}

bool ProjectDatabase::writeAlog(const AlarmLog &alog)
{
    if (!m_db.isOpen())
        return false;
    // Acknowledger and message come from a station: bound, never pasted.
    const QString update = QStringLiteral(
        "UPDATE logs.aalm_table SET dataval=:dataval, currentState = :state, trigertime = :trigertime, acktime = "
        ":acktime, recovtime = :recovtime, logtime = :logtime, mailsent = :mailsent, user_name =:user_name, "
        "ackmessage =:ackmessage, raisetime = :raisetime WHERE alarm_id=:alarm_id");
    const QString insert = QStringLiteral(
        "INSERT INTO logs.aalm_table (alarm_id, dataval, currentState, trigertime, acktime, recovtime, logtime, "
        "mailsent, user_name,ackmessage, raisetime) SELECT :alarm_id, :dataval, :state, :trigertime, :acktime, "
        ":recovtime, :logtime, :mailsent, :user_name, :ackmessage, :raisetime WHERE NOT EXISTS (SELECT 1 FROM logs.aalm_table WHERE "
        "alarm_id=:alarm_id2)");
    // The same binder serves the UPDATE and the INSERT; both bind every value, and alarm_id2 feeds
    // the guard.
    return upsertRow(m_db, update, insert, [&alog](QSqlQuery &q) {
        q.bindValue(QStringLiteral(":dataval"), boundReal(alog.dataVal));
        q.bindValue(QStringLiteral(":state"), int(alog.currentState));
        q.bindValue(QStringLiteral(":trigertime"), alog.trigertime);
        q.bindValue(QStringLiteral(":acktime"), alog.acktime);
        q.bindValue(QStringLiteral(":recovtime"), alog.recovtime);
        q.bindValue(QStringLiteral(":logtime"), alog.logtime);
        q.bindValue(QStringLiteral(":mailsent"), alog.mailSent);
        q.bindValue(QStringLiteral(":user_name"), alog.acknowledger);
        q.bindValue(QStringLiteral(":ackmessage"), alog.ackmessage);
        q.bindValue(QStringLiteral(":raisetime"), alog.raisedTime);
        q.bindValue(QStringLiteral(":alarm_id"), alog.alarm_id);
        q.bindValue(QStringLiteral(":alarm_id2"), alog.alarm_id);
    });
}

bool ProjectDatabase::removeAlogData(AlarmLog alog)
{
    if (!inConnectionThread("removeAlogData"))
        return false;
    return writeOrKeep([this, alog] { return deleteAlog(alog); });
}

bool ProjectDatabase::deleteAlog(const AlarmLog &alog)
{
    if (!m_db.isOpen())
        return false;
    const QString sql = QStringLiteral("DELETE FROM logs.aalm_table WHERE alarm_id=:alarm_id;");
    QSqlQuery q(m_db);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":alarm_id"), alog.alarm_id);
    if (q.exec())
        return true;
    logStatementFailure(q, sql);
    return false;
}

bool ProjectDatabase::checkAAlogIfAlmExists(int alarmId)
{
    if (!inConnectionThread("checkAAlogIfAlmExists") || !m_db.isOpen())
        return false;
    const QString sql = QStringLiteral("SELECT count(alarm_id) from logs.aalm_table WHERE alarm_id = %1 ").arg(alarmId);
    return countAboveZero(m_db, sql);
}

void ProjectDatabase::initInsertAAlogData(AlarmLog alog)
{
    // Writes only when no active-alarm row has this alarm id; the check also returns false outside
    // the connection's thread, and upsertAlogData then checks the thread again.
    if (!checkAAlogIfAlmExists(alog.alarm_id))
        upsertAlogData(alog);
}

QList<AlarmLog> ProjectDatabase::activeAlarms()
{
    QList<AlarmLog> out;
    if (!inConnectionThread("activeAlarms") || !m_db.isOpen())
        return out;
    const QString sql = QStringLiteral("SELECT aalm_id,alarm_id,dataval,currentstate, trigertime,acktime,recovtime,"
                                       "logtime,mailsent,user_name,ackmessage,raisetime  FROM logs.aalm_table ");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote() << sql;
        return out;
    }
    while (q.next()) {
        AlarmLog a;
        a.alarmlog_id = q.value(0).toInt();
        a.alarm_id = q.value(1).toInt();
        // A NULL value is read back as NaN, the reverse of boundReal.
        a.dataVal = q.isNull(2) ? std::nan("") : q.value(2).toDouble();
        const int state = q.value(3).toInt();
        // A stored state outside the range ALRM_STATE_IDLE to ALRM_STATE_ACKNOWLEDGED is read as
        // ALRM_STATE_ACTIVE.
        a.currentState = state >= ALRM_STATE_IDLE && state <= ALRM_STATE_ACKNOWLEDGED ? AlarmState(state)
                                                                                      : ALRM_STATE_ACTIVE;
        a.trigertime = q.value(4).toLongLong();
        a.acktime = q.value(5).toLongLong();
        a.recovtime = q.value(6).toLongLong();
        a.logtime = q.value(7).toLongLong();
        a.mailSent = q.value(8).toBool();
        a.acknowledger = q.value(9).toString();
        a.ackmessage = q.value(10).toString();
        // rows written before the raise time was kept: the best known beginning
        a.raisedTime = !q.isNull(11) ? q.value(11).toLongLong()
                       : a.trigertime >= 0 ? a.trigertime
                                           : a.acktime >= 0 ? a.acktime : a.logtime;
        out.append(a);
    }
    return out;
}
