#ifndef IEC10XOBJECTHANDLER_H
#define IEC10XOBJECTHANDLER_H

#include "cp56time2a.h"

#include <QtGlobal>

// Receives what the application layer decodes from the station. The driver's
// protocol wrapper implements it; `time` is null without a (valid) time tag
// and only valid during the call.
class Iec10xObjectHandler
{
public:
    virtual ~Iec10xObjectHandler() = default;
    virtual void slave_on_obj_recvied(int type, int cause, quint32 ioa, int value, quint8 quality,
                                      const cp56time2a_t *time) = 0;
    virtual void slave_on_obj_recvied(int type, int cause, quint32 ioa, float value, quint8 quality,
                                      const cp56time2a_t *time) = 0;
    // A confirmation or termination of the master's own command or interrogation.
    virtual void slave_on_command_result(int type, int cause) = 0;
};

#endif
