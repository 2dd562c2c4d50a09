/*
 * Owns one QSound from the bundled resource, set to a single loop, and forwards play and stop to
 * it.
 */
#include "resourcealarmsound.h"

#include <QSound>

namespace station {

ResourceAlarmSound::ResourceAlarmSound()
    : m_sound(new QSound(QStringLiteral(":/sounds/alarm.wav")))
{
    m_sound->setLoops(1);
}

ResourceAlarmSound::~ResourceAlarmSound()
{
    delete m_sound;
}

void ResourceAlarmSound::play()
{
    m_sound->play();
}

void ResourceAlarmSound::stop()
{
    m_sound->stop();
}

} // namespace station
