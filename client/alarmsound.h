#ifndef STATION_ALARMSOUND_H
#define STATION_ALARMSOUND_H

namespace station {

// The alarm sound; the program plays a sound file, tests record the calls.
class AlarmSound
{
public:
    virtual ~AlarmSound() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

} // namespace station

#endif
