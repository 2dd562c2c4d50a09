#ifndef IDEHOST_TEST_PLUGINLOG_H
#define IDEHOST_TEST_PLUGINLOG_H

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

// What the test plug-ins did, in order, kept where the test reads it.
inline void pluginLog(const QString &line)
{
    QStringList log = qApp->property("pluginLog").toStringList();
    log.append(line);
    qApp->setProperty("pluginLog", log);
}

#endif
