/*
 * Holds the program's fixed names, icon resource paths and mode ids.
 */
#ifndef ACCESSDESK_CONSTANTS_H
#define ACCESSDESK_CONSTANTS_H

namespace accessdesk {

// Names of the settings file and the window title.
constexpr const char APP_NAME[] = "ZentriplexUserManager";
// ORGANISATION_NAME and APP_NAME together locate the settings file, so changing either leaves
// earlier settings unread.
constexpr const char ORGANISATION_NAME[] = "Halvoren";
constexpr const char APP_VERSION[] = "0.9.58";

constexpr const char APP_ICON[] = ":/core/images/app-icon.png";
constexpr const char ICON_USEREDITMODE[] = ":/images/cat-1.png";
constexpr const char ICON_GROUPSMODE[] = ":/images/cat-2.png";
constexpr const char ICON_ACCESSRIGHTMODE[] = ":/images/cat-3.png";
constexpr const char ICON_ADDCH[] = ":/toolbar/images/addch-icon.png";

// Mode ids.
enum ModeId { UserEditModeId = 3, GroupsModeId = 5, AccessRightsModeId = 6 };

} // namespace accessdesk

#endif
