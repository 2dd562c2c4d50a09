#ifndef EVENTLOGGER_H
#define EVENTLOGGER_H

#include <QObject>
#include <QVariant>

enum DebugElement {
    DEBUG_LOADING_BLOCK = 0,
    DEBUG_TEXT = 1
};

// Appends time-stamped lines to "zentriplexlog.txt" in the home folder while
// the program setting "writeLogFile" is on; each process marks its start once.
class EventLogger : public QObject
{
    Q_OBJECT
public:
    explicit EventLogger(QObject *parent = nullptr);

    static void init();
    static void activate();
    static void deactivate();
    static void logData(const char *text);
    static void logData(DebugElement element, QVariant value);

private:
    static bool isActive;
    static bool m_init;
};

#endif
