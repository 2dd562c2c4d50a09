#ifndef PAGESMITHCONSTANTS_H
#define PAGESMITHCONSTANTS_H

namespace pagesmith {
// The one name of the page editor kind: factory, editors, context, wizard.
constexpr char EditorId[] = "Scada File";
} // namespace pagesmith

#endif
