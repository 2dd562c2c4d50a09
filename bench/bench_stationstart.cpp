// libs: StationCore ScadaStationFixture Qt5::Widgets
// Station start against the real plantserver (station fixture, PostgreSQL
// test cluster, SCADA_PG_* set): wall time from "Log In" to the page area with
// a 200-page project already on disk, and with its download first, next to a
// bare TLS connect and login through Comm to the same server in the same run
// (vs_login: median over the bare login's median). Goal: on disk at most 10x.
// The station's core is one per process, so every measurement is a fresh
// child process of this program, timing itself from the click on.
#include "comm.h"
#include "coreapp.h"
#include "mainwindow.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace station;

namespace {

const int PageCount = 200;
const int WaitMs = 120000;

bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(WaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// ---- child: one measurement, printed as "elapsed_us N" ----

int runChild(const QString &mode)
{
    PasswordStore::setDisabled(true);
    const QString host = qEnvironmentVariable("BENCH_STATION_HOST");
    const int port = qEnvironmentVariableIntValue("BENCH_STATION_PORT");
    const QString user = qEnvironmentVariable("BENCH_STATION_USER");
    const QString secret = MainWindow::readPasswordFromStdin();
    QElapsedTimer timer;
    if (mode == QLatin1String("login")) {
        testsupport::StationWindowRecorder window;
        CoreApp core(&window);
        Comm *comm = core.commer();
        timer.start();
        comm->connectToHost(port, host);
        if (!waitFor([comm] { return comm->conState() == Comm::Accepted; }))
            return 2;
        comm->authRequest(user, secret);
        if (!waitFor([comm] { return comm->conState() == Comm::Authenticated; }))
            return 3;
    } else {
        ProjectSettings *settings = ProjectSettings::instance();
        if (mode == QLatin1String("download"))
            settings->setProjectVersion(0);
        MainWindow window(nullptr, {QStringLiteral("stationview")});
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("lineEdit_userName"))->setText(user);
        window.findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(secret);
        window.findChild<QLineEdit *>(QStringLiteral("lineEdit_address"))
            ->setText(QStringLiteral("%1:%2").arg(host).arg(port));
        auto *pages = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QWidget *scada = window.findChild<QWidget *>(QStringLiteral("page_scada"));
        QCoreApplication::processEvents();
        timer.start();
        window.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
        if (!waitFor([pages, scada] { return pages->currentWidget() == scada; }))
            return 4;
        const qint64 elapsed = timer.nsecsElapsed();
        // the downloaded version stays known for the on-disk runs
        settings->writeSettings();
        std::printf("elapsed_us %lld\n", elapsed / 1000);
        return 0;
    }
    std::printf("elapsed_us %lld\n", timer.nsecsElapsed() / 1000);
    return 0;
}

// ---- parent: the server and the runs ----

std::unique_ptr<testsupport::StationFixture> g_server;
double g_loginMedianUs = 0;

double childRun(const char *mode, QString *error)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BENCH_STATION_HOST"), g_server->host());
    env.insert(QStringLiteral("BENCH_STATION_PORT"), QString::number(g_server->port()));
    env.insert(QStringLiteral("BENCH_STATION_USER"), g_server->userName());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(mode)});
    if (!child.waitForStarted(10000)) {
        *error = QStringLiteral("child did not start");
        return -1;
    }
    child.write(g_server->password().toUtf8() + '\n');
    child.closeWriteChannel();
    if (!child.waitForFinished(WaitMs + 10000) || child.exitCode() != 0) {
        *error = QStringLiteral("child %1 failed (%2): %3")
                     .arg(QLatin1String(mode))
                     .arg(child.exitCode())
                     .arg(QString::fromLocal8Bit(child.readAllStandardError().right(2000)));
        return -1;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("elapsed_us "))
            return line.mid(11).toDouble();
    *error = QStringLiteral("no figure from the child");
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void runMode(benchmark::State &state, const char *mode)
{
    std::vector<double> runs;
    for (auto _ : state) {
        QString error;
        const double us = childRun(mode, &error);
        if (us < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        runs.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    const double m = median(runs);
    state.counters["median_ms"] = m / 1000;
    if (QLatin1String(mode) == QLatin1String("login"))
        g_loginMedianUs = m;
    else if (g_loginMedianUs > 0)
        state.counters["vs_login"] = m / g_loginMedianUs;
}

void BM_BareLogin(benchmark::State &state)
{
    runMode(state, "login");
}
void BM_LoginToPagesOnDisk(benchmark::State &state)
{
    runMode(state, "ondisk");
}
void BM_LoginToPagesWithDownload(benchmark::State &state)
{
    runMode(state, "download");
}

} // namespace

BENCHMARK(BM_BareLogin)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginToPagesOnDisk)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginToPagesWithDownload)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        return runChild(QString::fromLatin1(argv[2]));
    }
    QApplication app(argc, argv);
    // HOME, XDG_CONFIG_HOME and TMPDIR of this run (the children inherit them)
    g_server.reset(new testsupport::StationFixture);
    g_server->pages.clear();
    for (int i = 0; i < PageCount; ++i)
        g_server->pages.append({100 + i, QStringLiteral("Area %1/Page %2").arg(i / 20).arg(i),
                                QStringLiteral("pages/p%1.sca").arg(i), QString(), 0, 0, 0,
                                {testsupport::StationFixture::CounterTag}});
    g_server->pageOrder.clear();
    QString why;
    if (!g_server->start(&why)) {
        std::fprintf(stderr, "server did not start: %s\n", qPrintable(why));
        return 1;
    }
    // one download first: the on-disk runs find the project there
    QString error;
    if (childRun("download", &error) < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
