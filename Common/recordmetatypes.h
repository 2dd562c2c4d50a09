#ifndef RECORDMETATYPES_H
#define RECORDMETATYPES_H

#include "alarmdefinitions.h"
#include "datacontainers.h"
#include "tagdefinitions.h"

// Registers the records that cross threads in queued signals under their own
// names ("UserData_t", "AlarmLog", "EventLog", "TagLog", "pEtiketItem_t",
// "LogType").
// Safe to call more than once and from any thread.
void registerRecordMetaTypes();

#endif
