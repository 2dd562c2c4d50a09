#ifndef PLANTSERVER_DETACHEDPROCESS_H
#define PLANTSERVER_DETACHEDPROCESS_H

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace plantserver {

// Starts a program that outlives the server (a session of its own, not a
// child of the server, the server's standard channels inherited) and tells
// whether it was executed.
//
// QProcess::startDetached allocates and converts strings in its forked
// children; with worker threads running, a lock one of them held at the fork
// stays taken there, the child never reaches exec and the caller waits for it
// for ever. Here everything is prepared before the fork, and the children
// only exec, write and exit. An empty environment means the server's own.
bool startDetachedProgram(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment = QProcessEnvironment(), qint64 *pid = nullptr);

} // namespace plantserver

#endif // PLANTSERVER_DETACHEDPROCESS_H
