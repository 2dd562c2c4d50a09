#ifndef BENCHSTATION_H
#define BENCHSTATION_H

// The start of a station benchmark program: a private home (settings), no
// message output, no password store, widgets offscreen unless a platform is
// asked for, and the station's resources.

#include <benchmark/benchmark.h>

#include "passwordstore.h"
#include "stationresources.h"
#include "stationwindow.h"

#include <QApplication>
#include <QTemporaryDir>

// A station window that shows nothing: the core runs without a screen.
class SilentStationWindow : public station::StationWindow
{
public:
    void updateGui(station::GuiStates, const QString &) override {}
    bool loadProject() override { return true; }
    void unloadProject() override {}
    QProgressBar *progressBar() override { return nullptr; }
    bool isDebugging() const override { return false; }
    void displayReportData(qint64, const QByteArray &) override {}
    QMenu *itemMenu() override { return nullptr; }
    QMenu *sceneMenu() override { return nullptr; }
    void appendDebugMessages(const QStringList &) override {}
    void updateDebugView() override {}
};

inline void benchQuietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

inline int runStationBenchmarks(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qInstallMessageHandler(benchQuietHandler);
    station::PasswordStore::setDisabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    station::initResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

#endif
