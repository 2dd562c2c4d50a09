/*
 * Runs a ProjectDatabase and a ReportEngine on a QThread. run() builds and connects them,
 * publishes them under m_mutex and wakes startAndConnect(). It then serves the event loop,
 * withdraws and deletes both, and sets m_done for stop(). Every shared field is read and written
 * under m_mutex.
 */
#include "trendenginethread.h"

#include <QDebug>

#include "projectdatabase.h"
#include "reportengine.h"

TrendEngineThread::TrendEngineThread(DatabaseType type, const QString &connectionPrefix, const LoginData &login)
    : m_type(type)
    , m_prefix(connectionPrefix)
    , m_login(login)
{
    setObjectName(QStringLiteral("reportTrend"));
}

TrendEngineThread::~TrendEngineThread()
{
    stop();
}

bool TrendEngineThread::startAndConnect()
{
    start(QThread::InheritPriority);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns once run() has published; the database and engine exist then even if the connection
    // failed.
    m_changed.wait(lock, [this] { return m_ready; });
    return m_connected;
}

void TrendEngineThread::stop()
{
    // A thread never started has nothing to wait for; a finished one finds m_done already set.
    if (!isRunning() && !isFinished())
        return;
    quit(); // also when the loop has not begun yet
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
    }
    wait();
}

ReportEngine *TrendEngineThread::engine() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_engine;
}

ProjectDatabase *TrendEngineThread::database() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_db;
}

QString TrendEngineThread::lastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

void TrendEngineThread::run()
{
    auto *db = new ProjectDatabase(m_type, m_prefix);
    db->setLoginInfo(m_login);
    const bool connected = db->connectDataBase(false);
    const QString error = connected ? QString() : db->lastError();
    if (!connected)
        qWarning().noquote() << "trend database not connected:" << error;
    // The engine is made even when the connection failed, so callers check the result of
    // startAndConnect().
    auto *engine = new ReportEngine(db);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_db = db;
        m_engine = engine;
        m_connected = connected;
        m_error = error;
        m_ready = true;
        m_changed.notify_all();
    }

    exec();

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before deletion, so engine() and database() return null instead of a pointer
        // about to be freed.
        m_engine = nullptr;
        m_db = nullptr;
    }
    // the connection closes in the thread that opened it
    delete engine;
    delete db;
    // notified under the lock: the waiter may delete this object (and the
    // condition) as soon as it gets the lock back
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
}
