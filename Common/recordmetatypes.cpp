/*
 * Registers each record and list type that queued signals carry, under the same type name that
 * appears in signal signatures.
 */
#include "recordmetatypes.h"

#include <QList>

#include "definitions.h"

void registerRecordMetaTypes()
{
    qRegisterMetaType<UserData_t>("UserData_t");
    qRegisterMetaType<AlarmLog>("AlarmLog");
    qRegisterMetaType<EventLog>("EventLog");
    qRegisterMetaType<TagLog>("TagLog");
    qRegisterMetaType<pEtiketItem_t>("pEtiketItem_t");
    qRegisterMetaType<QList<pEtiketItem_t>>("QList<pEtiketItem_t>");
    qRegisterMetaType<QList<AlarmLog>>("QList<AlarmLog>");
    qRegisterMetaType<LogType>("LogType");
}
