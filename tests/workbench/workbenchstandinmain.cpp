// A second IDE-tools process for the tests, driven by lines on stdin; each
// command answers one line on stdout:
//   cd DIR               change the current folder (before any settings use)
//   setport NAME         store a port name in the program settings
//   port                 answer the stored port name
//   log TEXT             switch the event log on and log TEXT
//   replace PATH SOURCE  copy SOURCE to PATH.tmp and rename it over PATH
//   quit
#include "eventlogger.h"
#include "programsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::string raw;
    while (std::getline(std::cin, raw)) {
        const QString line = QString::fromStdString(raw);
        const QString cmd = line.section(' ', 0, 0);
        const QString rest = line.section(' ', 1);
        QString answer = QStringLiteral("ok");
        if (cmd == QLatin1String("quit")) {
            break;
        } else if (cmd == QLatin1String("cd")) {
            QDir::setCurrent(rest);
        } else if (cmd == QLatin1String("setport")) {
            ProgramSettings::instance()->setPortName(rest);
        } else if (cmd == QLatin1String("port")) {
            answer = QStringLiteral("port=") + ProgramSettings::instance()->getPortName();
        } else if (cmd == QLatin1String("log")) {
            EventLogger::activate();
            EventLogger::logData(DEBUG_TEXT, rest);
        } else if (cmd == QLatin1String("replace")) {
            const QString path = rest.section(' ', 0, 0);
            const QString tmp = path + QStringLiteral(".tmp");
            QFile::remove(tmp);
            if (!QFile::copy(rest.section(' ', 1), tmp) || ::rename(qPrintable(tmp), qPrintable(path)) != 0)
                answer = QStringLiteral("failed");
        } else {
            answer = QStringLiteral("unknown");
        }
        // Lets the settings store write its file, as the event loop would.
        QCoreApplication::processEvents();
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}
