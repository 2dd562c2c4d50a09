#ifndef TRENDENGINETHREAD_H
#define TRENDENGINETHREAD_H

#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>

#include "definitions.h"

class ProjectDatabase;
class ReportEngine;

// The thread of the report window's trend engine. Its database object and
// engine are made, connected and deleted by the thread itself, so the
// connection is only ever used by the thread that opened it; the plotter
// reaches the engine by queued calls. Hand-overs go through a standard mutex
// that thread checkers see.
class TrendEngineThread : public QThread {
    Q_OBJECT

public:
    TrendEngineThread(DatabaseType type, const QString &connectionPrefix, const LoginData &login);
    ~TrendEngineThread() override;

    // Starts the thread and waits until its database is open or has failed.
    bool startAndConnect();
    // Ends the event loop and waits until the engine and database are gone.
    void stop();

    ReportEngine *engine() const;
    ProjectDatabase *database() const;
    QString lastError() const;

protected:
    void run() override;

private:
    const DatabaseType m_type;
    const QString m_prefix;
    const LoginData m_login;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_done = false;
    bool m_connected = false;
    QString m_error;
    ProjectDatabase *m_db = nullptr;
    ReportEngine *m_engine = nullptr;
};

#endif
