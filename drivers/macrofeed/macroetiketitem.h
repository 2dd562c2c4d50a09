#ifndef MACROETIKETITEM_H
#define MACROETIKETITEM_H

#include "tagvaluebus/busetiketitem.h"

#include <QString>

class ScaMacro;
namespace tagvaluebus {
class comm;
}

// One macro tag of the channel ini.
struct pEtiketMacroItem_t : tagvaluebus::pEtiketBusItem_t
{
    // 0: run every cycle; 1 and 2: held as this driver's tag, never run
    quint16 MacroType = 0;
    QString EtiketMacro;               // the macro text
    ScaMacro *macro = nullptr;         // the tag's interpreter
    tagvaluebus::comm *bus = nullptr;  // the driver's tag value bus (not owned)
};

#endif
