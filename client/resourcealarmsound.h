#ifndef STATION_RESOURCEALARMSOUND_H
#define STATION_RESOURCEALARMSOUND_H

#include "alarmsound.h"

class QSound;

namespace station {

// The station program's alarm sound: ":/sounds/alarm.wav", played once per
// call. Without an audio device nothing is heard and nothing fails.
class ResourceAlarmSound : public AlarmSound
{
public:
    ResourceAlarmSound();
    ~ResourceAlarmSound() override;
    void play() override;
    void stop() override;

private:
    QSound *m_sound;
};

} // namespace station

#endif
