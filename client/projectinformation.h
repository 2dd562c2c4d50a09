#ifndef STATION_PROJECTINFORMATION_H
#define STATION_PROJECTINFORMATION_H

#include <QColor>
#include <QList>
#include <QString>

namespace station {

// One entry of the project's page order.
struct PageOrderData
{
    int order = 0;
    int pageId = 0;
    QString name;
};

// What the station reads from the project ini of the downloaded project.
struct ProjectInformation
{
    int sizeH = 1024;
    int sizeW = 768;
    int fullScreen = 0;
    int debug = 0;
    QString pageOrderText;
    QColor bgColor = QColor("#FFFFFF");
    QString tagFilePath;
    // False on an SQLite project, whose server logs no history.
    bool keepsHistory = true;
    // Always ends with a separator.
    QString projectPath;
    QList<PageOrderData> pageOrder;
};

} // namespace station

#endif
