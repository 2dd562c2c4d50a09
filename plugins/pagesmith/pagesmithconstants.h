#ifndef PAGESMITHCONSTANTS_H
#define PAGESMITHCONSTANTS_H

namespace pagesmith {
// The one name of the page editor kind: factory, editors, context, wizard.
constexpr char EditorId[] = "Scada File";
} // namespace pagesmith

namespace PageSmithConstants {
namespace Constants {
// The context of the page editing widgets' actions.
constexpr char C_PAGESMITH_CONTEXT[] = "PageSmith Context";
// The page editor's own Delete command.
constexpr char DELETE_ID[] = "PageSmithPlugin.Delete";
} // namespace Constants
} // namespace PageSmithConstants

#endif
