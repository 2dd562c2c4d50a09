#ifndef PLANTSERVER_ALARMCOLORS_H
#define PLANTSERVER_ALARMCOLORS_H

#include <QColor>

namespace plantserver {

// The colours of the alarm views, by alarm state: idle or recovered,
// triggered, acknowledged.
namespace AlarmColors {

inline QColor eventColor(int state)
{
    switch (state) {
    case 0:
        return QColor(QStringLiteral("#ccff99"));
    case 2:
        return QColor(255, 255, 0);
    default:
        return QColor(QStringLiteral("#ff8855"));
    }
}

} // namespace AlarmColors
} // namespace plantserver

#endif
