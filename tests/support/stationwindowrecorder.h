#ifndef SCADA_STATIONWINDOWRECORDER_H
#define SCADA_STATIONWINDOWRECORDER_H

// Header-only: the station tests link the station library, the support
// library does not.

#include "stationwindow.h"

#include <QList>
#include <functional>
#include <QPair>
#include <QStringList>

namespace testsupport {

// Plays the station's main window for the core and records what it is told.
class StationWindowRecorder : public station::StationWindow
{
public:
    QList<QPair<int, QString>> states;
    QStringList calls;
    QStringList debugLines;
    QList<QByteArray> reports;
    QList<qint64> reportNumbers;
    bool debugging = false;
    // What loadProject answers; the hook runs first when set.
    bool loadResult = true;
    std::function<bool()> onLoadProject;
    // Runs after each state is recorded, while the core is still in the step.
    std::function<void(int state, const QString &text)> onUpdateGui;

    QList<int> stateNumbers() const
    {
        QList<int> out;
        for (const auto &s : states)
            out << s.first;
        return out;
    }

    void updateGui(station::GuiStates state, const QString &text) override
    {
        states << qMakePair(int(state), text);
        if (onUpdateGui)
            onUpdateGui(int(state), text);
    }
    bool loadProject() override
    {
        calls << QStringLiteral("loadProject");
        return onLoadProject ? onLoadProject() : loadResult;
    }
    void unloadProject() override { calls << QStringLiteral("unloadProject"); }
    QProgressBar *bar = nullptr;
    QProgressBar *progressBar() override { return bar; }
    bool isDebugging() const override { return debugging; }
    void displayReportData(qint64 transNo, const QByteArray &data) override
    {
        reportNumbers << transNo;
        reports << data;
    }
    QMenu *itemMenu() override { return nullptr; }
    QMenu *sceneMenu() override { return nullptr; }
    void appendDebugMessages(const QStringList &lines) override { debugLines << lines; }
    void updateDebugView() override {}
};

} // namespace testsupport

#endif
