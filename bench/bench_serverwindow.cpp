// libs: PlantServerCore Qt5::Widgets Qt5::Sql
// The server window's refresh pass over a running plant (real segments, a
// SQLite project) at 1,000, 10,000 and 64,000 tags with 0 %, 10 % and 100 %
// of the slots changed since the last pass, the tag monitor hidden or shown
// and sorted; against a plain copy of the whole mirror in the same run
// (vs_memcpy). stall_ms is the longest time the pass kept the event loop
// away; monitor_mb the heap that filling the monitor took, peak_mb the
// process's peak resident memory so far.
#include "appsettings.h"
#include "mainwindow.h"
#include "projectdatabase.h"
#include "sharedmemorylayout.h"
#include "tagmonitortab.h"
#include "tagrefresh.h"
#include "tagviewmodel.h"
#include "fancytabwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSharedMemory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

using namespace plantserver;
using namespace SharedMemoryLayout;

namespace {

// Resident (VmRSS) or peak resident (VmHWM) memory of this process in MB.
double memoryMb(const QByteArray &key = QByteArrayLiteral("VmHWM:"))
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Heap in use in MB (freed memory the process keeps hides growth in VmRSS).
double heapMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// A running plant of n float tags on one channel that starts no driver.
struct Plant
{
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QSharedMemory mirror{QLatin1String(TagMirrorKey)};
    double monitorMb = 0;
    quint32 rx = 0;

    explicit Plant(int n)
    {
        QFile ini(dir.filePath(QStringLiteral("HalvorenScada.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Proje]\nPROJECT_NAME=bench\nDB_TYPE=0\n");
        ini.close();
        {
            ProjectDatabase db(DB_SQLITE, QStringLiteral("benchfill"));
            LoginData login;
            login.dbName = dir.filePath(QStringLiteral("bench.db"));
            db.setLoginInfo(login);
            db.connectOnlyDataBase();
            db.createTables();
            pKanalDef_t ch;
            ch.Id = 1;
            ch.Name = QStringLiteral("Line");
            ch.ProtokolType = E_PROTOCOLTYPE_BACNET_MSTP;
            ch.Enabled = true;
            db.insertChannelWithId(&ch);
        }
        {
            QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchtags"));
            sql.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
            sql.open();
            sql.transaction();
            QSqlQuery q(sql);
            q.prepare(QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id, variabletype, variablesize, "
                                     "islogging, loggingfreq, loggingmethod, enabled, macro, keywords, description, "
                                     "unitname) VALUES (?, ?, 1, ?, 4, 1, 0, 2, 1, '', '', '', '')"));
            // ids 0..n-1: the mirror has a slot for each id up to 63999
            for (int id = 0; id < n; ++id) {
                q.addBindValue(id);
                q.addBindValue(QStringLiteral("Tag%1").arg(id));
                q.addBindValue(int(E_VARIABLETYPE_FLT));
                q.exec();
            }
            sql.commit();
            sql.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("benchtags"));

        window = std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("bench"), QStringLiteral("-dir"), dir.path()});
        window->onStart_clicked();
        window->refreshTimer()->stop();
        mirror.attach();
        const double before = heapMb();
        window->server_update_tables(); // fills the monitor
        window->refreshTimer()->stop();
        monitorMb = heapMb() - before;
        window->tmtab->tagTable()->sortByColumn(TagViewModel::ColValue, Qt::AscendingOrder);
    }
    ~Plant()
    {
        mirror.detach();
        window->onStop_clicked();
    }

    // Every step-th slot gets a new value and counter.
    void change(int n, int step)
    {
        ++rx;
        auto *slots_ = static_cast<pEtiketItem_t *>(mirror.data());
        for (int id = 0; id < n; id += step) {
            pEtiketItem_t &s = slots_[id];
            const float v = float(rx) + float(id) * 0.5f;
            quint32 bits;
            std::memcpy(&bits, &v, 4);
            for (int b = 0; b < 4; ++b)
                s.buffer[b] = char(bits >> (24 - 8 * b));
            s.RxCount = rx;
            s.ReadTime = 1709647629 + rx;
            s.Type = (s.Type & 0xFFu) | TagRefresh::UpdatedBit;
        }
    }
};

std::map<int, std::unique_ptr<Plant>> plants;

Plant &plantOf(int n)
{
    auto it = plants.find(n);
    if (it == plants.end()) {
        plants.clear(); // one plant (and one set of segments) at a time
        it = plants.emplace(n, std::make_unique<Plant>(n)).first;
    }
    return *it->second;
}

// range(0) tags, range(1) percent changed, range(2) monitor shown
void BM_RefreshPass(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int percent = int(state.range(1));
    const bool shown = state.range(2) != 0;
    Plant &p = plantOf(n);
    MainWindow &w = *p.window;
    w.tabs->setCurrentIndex(shown ? 1 : 0);
    p.change(n, 1); // a first pass settles every tag
    w.server_update_tables();
    w.refreshTimer()->stop();

    // the longest gap between two turns of the event loop during a pass
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 stall = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 t = clock.nsecsElapsed();
        stall = qMax(stall, t - lastTurn);
        lastTurn = t;
    });
    turns.start();

    qint64 passNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (percent > 0)
            p.change(n, 100 / percent);
        state.ResumeTiming();
        clock.start();
        lastTurn = 0;
        w.server_update_tables();
        const qint64 t = clock.nsecsElapsed();
        stall = qMax(stall, t - lastTurn);
        passNs += t;
        w.refreshTimer()->stop();
    }
    turns.stop();

    std::vector<char> copy(size_t(n) * sizeof(pEtiketItem_t));
    qint64 memcpyNs = 0;
    for (int i = 0; i < int(state.iterations()); ++i) {
        QElapsedTimer t;
        t.start();
        std::memcpy(copy.data(), p.mirror.constData(), copy.size());
        benchmark::ClobberMemory();
        memcpyNs += t.nsecsElapsed();
    }
    const double passes = double(state.iterations());
    state.counters["pass_ms"] = double(passNs) / passes / 1e6;
    state.counters["stall_ms"] = double(stall) / 1e6;
    state.counters["vs_memcpy"] = memcpyNs > 0 ? double(passNs) / double(memcpyNs) : 0.0;
    state.counters["monitor_mb"] = p.monitorMb;
    state.counters["peak_mb"] = memoryMb();
}

} // namespace

BENCHMARK(BM_RefreshPass)
    ->ArgsProduct({{1000, 10000, 64000}, {0, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // the segment keys are fixed: a private TMPDIR and HOME keep this run apart
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qputenv("HOME", tmp.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    // stations would connect on a free port, not the default one
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    AppSettings::setProjectName(QStringLiteral("bench"));
    AppSettings::readSettings();
    AppSettings::data()->serverPort = probe.serverPort();
    probe.close();
    AppSettings::writeSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plants.clear();
    // as the program does: a writer still busy past its stop bound is not
    // torn down under its database call by the exit handlers
    std::fflush(nullptr);
    std::_Exit(0);
}
