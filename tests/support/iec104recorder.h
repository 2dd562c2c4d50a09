#ifndef IEC104RECORDER_H
#define IEC104RECORDER_H

// Header only: the tests that include it link the protocol library themselves.
#include "cp56time2a.h"
#include "iec10xobjecthandler.h"

#include <QString>
#include <QStringList>

// Records what the application layer decodes: objects as "type/ioa/value"
// (with "@ms" for a time tag) and command results as "type/cause".
class Iec104Recorder : public Iec10xObjectHandler
{
public:
    QStringList objects;
    QStringList results;

    void slave_on_obj_recvied(int type, int, quint32 ioa, int value, quint8,
                              const cp56time2a_t *time) override
    {
        objects << entry(type, ioa, QString::number(value), time);
    }
    void slave_on_obj_recvied(int type, int, quint32 ioa, float value, quint8,
                              const cp56time2a_t *time) override
    {
        objects << entry(type, ioa, QString::number(double(value)), time);
    }
    void slave_on_command_result(int type, int cause) override
    {
        results << QStringLiteral("%1/%2").arg(type).arg(cause);
    }

private:
    static QString entry(int type, quint32 ioa, const QString &value, const cp56time2a_t *time)
    {
        QString s = QStringLiteral("%1/%2/%3").arg(type).arg(ioa).arg(value);
        if (time)
            s += QStringLiteral("@%1").arg(stdlib_CP56Time2_to_EpochMs(time));
        return s;
    }
};

#endif
