#ifndef STATION_SCADAPAGEDATA_H
#define STATION_SCADAPAGEDATA_H

#include "datacontainers.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class ScaFileData;

namespace station {

class ScadaEngine;
class ScadaScene;
class ScadaView;
class ScrollText;

// The state of one listed page as the page store shows it.
struct pWindowListItem_t
{
    PageType pageType = ScadaTab;
    // Position in the tab widget's page stack; -1 until the tabs are built.
    int tabIndex = -1;
    int pageOrder = 0;
    int pageID = 0;
    bool objectsCreated = false;
    ScaleType scaleType = NoScale;
    bool scalePending = true;
    bool loaded = false;
    bool customPageSize = false;
    bool addScrollingText = false;
    QList<ScrollingText> scrollingTextList;
    QSize pageGeometry;
    QString bgImage;
    QString pageIcon;
    QString pageName;
    QString relativePath;
    qint64 rights = 0;
    qint64 rights2 = 0;
    QColor bgColor;
    // The display objects; guarded, as their parents may go first when the
    // main window closes.
    QPointer<QWidget> container;
    QPointer<ScadaScene> scene;
    QPointer<ScadaView> view;
    QPointer<ScadaEngine> engine;
    QPointer<ScrollText> scrollText;
};

// One page the user may see, owned by the page store with everything it
// holds: file data, raw page file, display objects.
class ScadaPageData
{
public:
    ScadaPageData() = default;
    ~ScadaPageData();
    ScadaPageData(const ScadaPageData &) = delete;
    ScadaPageData &operator=(const ScadaPageData &) = delete;

    QString relativePath;
    ScaFileData *fileData = nullptr;
    QByteArray *pageBytes = nullptr;
    pWindowListItem_t window;
};

} // namespace station

#endif
