// A connection that comes back: ProjectDatabase notices a lost PostgreSQL
// connection, keeps the rows it was asked to write and reopens the connection
// in its own thread with a doubling back-off.
#include "projectdatabase.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {

std::atomic<int> firstBackoffMs{1000};
std::atomic<int> maxBackoffMs{30000};

} // namespace

void ProjectDatabase::setReconnectBackoff(int firstMs, int maxMs)
{
    firstBackoffMs = qMax(1, firstMs);
    maxBackoffMs = qMax(firstBackoffMs.load(), maxMs);
}

bool ProjectDatabase::noteFailure()
{
    if (m_lost)
        return true;
    // SQLite files do not go away; a connection closed on purpose is not lost.
    if (m_dbType != DB_PGSQL || !m_wantOpen)
        return false;
    // A statement can fail for its own reasons: the connection is lost only
    // when it reads as closed (the driver asks libpq) or the plainest
    // statement fails as well.
    if (m_db.isOpen()) {
        QSqlQuery probe(m_db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    markLost();
    return true;
}

void ProjectDatabase::markLost()
{
    m_lost = true;
    m_backoffMs = firstBackoffMs;
    qDebug().noquote() << QStringLiteral("Connection %1 lost: %2").arg(m_connectionName, m_db.lastError().text());
    emit databaseLost();
    if (!m_retryScheduled) {
        m_retryScheduled = true;
        QTimer::singleShot(m_backoffMs, this, &ProjectDatabase::retryConnection);
    }
}

void ProjectDatabase::retryConnection()
{
    m_retryScheduled = false;
    if (!m_lost || reopen())
        return;
    m_backoffMs = qMin(m_backoffMs * 2, maxBackoffMs.load());
    m_retryScheduled = true;
    QTimer::singleShot(m_backoffMs, this, &ProjectDatabase::retryConnection);
}

bool ProjectDatabase::reopen()
{
    m_lastAttemptMs = QDateTime::currentMSecsSinceEpoch();
    if (!inConnectionThread("reopen") || !m_db.isValid())
        return false;
    m_hadPool = m_hadPool || !databasePool.isEmpty();
    closePoolDbs();
    dropPreparedQueries();
    m_db.close();
    // an unreachable host must not hold this thread for minutes per attempt
    m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!m_db.open()) {
        qDebug().noquote() << QStringLiteral("Connection %1 not reopened: %2")
                                  .arg(m_connectionName, m_db.lastError().text());
        return false;
    }
    setSessionTimeZone();
    if (m_hadPool)
        createDBPool();
    m_hadPool = false;
    m_lost = false;
    m_dayTables.clear(); // the clean-up may have dropped some meanwhile
    qint64 dropped = 0;
    {
        QMutexLocker lock(&m_tagLogMutex);
        dropped = m_droppedRows;
        m_droppedRows = 0;
        m_dropSaid = false;
    }
    emit databaseBack(dropped);
    writeWaiting();
    return true;
}

bool ProjectDatabase::ensureConnected(bool probe)
{
    if (!inConnectionThread("ensureConnected"))
        return false;
    if (!m_lost) {
        if (!m_wantOpen || m_dbType != DB_PGSQL)
            return m_db.isOpen();
        if (m_db.isOpen() && (!probe || QSqlQuery(m_db).exec(QStringLiteral("SELECT 1"))))
            return true;
        markLost();
    }
    // someone waits for an answer: try now rather than at the next back-off
    if (probe && QDateTime::currentMSecsSinceEpoch() - m_lastAttemptMs >= 1000)
        reopen();
    return !m_lost;
}

bool ProjectDatabase::writeOrKeep(std::function<bool()> write)
{
    if (m_lost || (!m_pendingWrites.empty() && !m_writingWaiting)) {
        m_pendingWrites.push_back(std::move(write));
        dropPastBound();
        return false;
    }
    if (write())
        return true;
    if (noteFailure()) {
        m_pendingWrites.push_back(std::move(write));
        dropPastBound();
    }
    return false;
}

int ProjectDatabase::bufferedTagLogs() const
{
    QMutexLocker lock(&m_tagLogMutex);
    return int(m_tagLogBuffer.size());
}

int ProjectDatabase::waitingRows() const
{
    QMutexLocker lock(&m_tagLogMutex);
    return int(m_tagLogBuffer.size()) + m_tagRowsInHand + m_pendingCount;
}

qint64 ProjectDatabase::droppedRows() const
{
    QMutexLocker lock(&m_tagLogMutex);
    return m_droppedRows;
}

bool ProjectDatabase::dropPastBoundLocked()
{
    const qint64 excess =
        qint64(m_tagLogBuffer.size()) + m_tagRowsInHand + m_pendingCount - m_maxBufferedRows;
    // rows already in a statement cannot go: the oldest still waiting do
    const int fromTags = int(qBound<qint64>(0, excess, qint64(m_tagLogBuffer.size())));
    if (fromTags == 0)
        return false;
    m_tagLogBuffer.erase(m_tagLogBuffer.begin(), m_tagLogBuffer.begin() + fromTags);
    m_droppedRows += fromTags;
    const bool first = !m_dropSaid;
    m_dropSaid = true;
    return first;
}

void ProjectDatabase::dropPastBound()
{
    bool first = false;
    {
        QMutexLocker lock(&m_tagLogMutex);
        m_pendingCount = int(m_pendingWrites.size());
        first = dropPastBoundLocked();
        // tag rows are the bulk, the other writes are kept longest
        qint64 excess = qint64(m_tagLogBuffer.size()) + m_tagRowsInHand + qint64(m_pendingWrites.size())
                        - m_maxBufferedRows;
        for (; excess > 0 && !m_pendingWrites.empty(); --excess) {
            m_pendingWrites.pop_front();
            ++m_droppedRows;
            first = first || !m_dropSaid;
            m_dropSaid = true;
        }
        m_pendingCount = int(m_pendingWrites.size());
    }
    if (first)
        emit waitingRowsDropped(m_maxBufferedRows);
}

void ProjectDatabase::writeWaiting()
{
    m_writingWaiting = true;
    while (!m_pendingWrites.empty() && !m_lost) {
        std::function<bool()> write = std::move(m_pendingWrites.front());
        m_pendingWrites.pop_front();
        if (!write() && noteFailure()) {
            m_pendingWrites.push_front(std::move(write));
            break;
        }
        m_pendingCount = int(m_pendingWrites.size());
    }
    m_pendingCount = int(m_pendingWrites.size());
    m_writingWaiting = false;
    if (!m_lost)
        flushTagLogs();
}
