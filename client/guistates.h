#ifndef STATION_GUISTATES_H
#define STATION_GUISTATES_H

namespace station {

// The station's states as the main window shows them.
enum GuiStates {
    GUI_NO_RESPONSE = 0,
    GUI_CONNECTION_LOST = 1,
    GUI_CONNECTING = 2,
    GUI_SECURE_CONNECTION = 3,
    GUI_ACCEPTED = 4,
    GUI_AUTHENTICATED = 5,
    GUI_LOGIN_ERROR = 6,
    GUI_REQUESTING_PRODAT = 7,
    GUI_TEXT = 8,
    GUI_LOADING_PROJECT = 9,
    GUI_PROJECT_READY = 10,
    GUI_PRODAT_REREQUESTED = 11,
    GUI_PROGRESS = 12,
    GUI_INCOMPATIBLE_API = 13,
    GUI_CERTIFICATE_REFUSED = 14,
    GUI_PROJECT_REFUSED = 15
};

} // namespace station

#endif
