/*
 * Static logging controlled by one flag. init() copies the program setting into the flag, creating
 * ProgramSettings through instance() if needed, and activate() and deactivate() override it. The
 * constructor only runs init(). logData() opens the file in the home folder in append mode for
 * each line and closes it again.
 */
#include "eventlogger.h"

#include "programsettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTime>

bool EventLogger::isActive = false;
bool EventLogger::m_init = false;

EventLogger::EventLogger(QObject *parent)
    : QObject(parent)
{
    init();
}

void EventLogger::init()
{
    isActive = ProgramSettings::instance()->isWriteLogFile();
}

void EventLogger::activate()
{
    isActive = true;
}

void EventLogger::deactivate()
{
    isActive = false;
}

void EventLogger::logData(const char *text)
{
    if (!isActive)
        return;
    QFile file(QDir::homePath() + QStringLiteral("/zentriplexlog.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qDebug() << "File open error";
        return;
    }
    const auto now = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toUtf8(); };
    // The session marker goes before the first line this process actually writes; calls made while
    // inactive, or whose open fails, do not count.
    if (!m_init) {
        file.write("\n" + now() + " ### NEW_SESSION ###\n\n");
        m_init = true;
    }
    file.write(now() + " Debug: " + text + "\n");
    file.close();
}

void EventLogger::logData(DebugElement element, QVariant value)
{
    if (!isActive)
        return;
    QString text = value.toString();
    // Only DEBUG_LOADING_BLOCK gets a prefix: value 12 logs "Loading Block With Number : 12".
    if (element == DEBUG_LOADING_BLOCK)
        text.prepend(QStringLiteral("Loading Block With Number : "));
    // UTF-8, so names in any script read back as written.
    logData(text.toUtf8().constData());
}
