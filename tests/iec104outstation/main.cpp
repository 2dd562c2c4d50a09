// Test outstation: "iec104outstation [--port N] [--ca N] [--k N] [--w N]".
// Prints "PORT <n>" once listening, then one line per event; reads script
// lines from standard input and answers each with "OK <line>" or
// "ERROR <line>". Ends when standard input closes.
#include "outstation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"port", "TCP port (0: any free port).", "port", "0"});
    parser.addOption({"ca", "Common address of ASDU.", "ca", "3"});
    parser.addOption({"k", "Unacknowledged I-frames allowed.", "k", "12"});
    parser.addOption({"w", "Received I-frames per acknowledgement.", "w", "8"});
    parser.process(app);

    Outstation::Options options;
    options.port = quint16(parser.value("port").toUInt());
    options.commonAddress = parser.value("ca").toInt();
    options.k = qMax(1, parser.value("k").toInt());
    options.w = qMax(1, parser.value("w").toInt());

    Outstation station(options);
    QObject::connect(&station, &Outstation::event, &say);
    if (!station.listen()) {
        say(QStringLiteral("ERROR cannot listen"));
        return 1;
    }
    say(QStringLiteral("PORT %1").arg(station.port()));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buf, int(n));
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(eol)).trimmed();
            pending.remove(0, eol + 1);
            say((station.command(line) ? QStringLiteral("OK ") : QStringLiteral("ERROR ")) + line);
        }
    });
    return app.exec();
}
