#ifndef STATION_STATIONWINDOW_H
#define STATION_STATIONWINDOW_H

#include "guistates.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMenu;
class QProgressBar;

namespace station {

// What the core needs of the station's main window; the window implements it,
// tests record the calls.
class StationWindow
{
public:
    virtual ~StationWindow() = default;

    virtual void updateGui(GuiStates state, const QString &text) = 0;
    virtual bool loadProject() = 0;
    virtual void unloadProject() = 0;
    // May be null (no window to show progress in).
    virtual QProgressBar *progressBar() = 0;
    virtual bool isDebugging() const = 0;
    virtual void displayReportData(qint64 transNo, const QByteArray &data) = 0;
    // The page items' context menus.
    virtual QMenu *itemMenu() = 0;
    virtual QMenu *sceneMenu() = 0;
    // The debug pane.
    virtual void appendDebugMessages(const QStringList &lines) = 0;
    virtual void updateDebugView() = 0;
};

} // namespace station

#endif
