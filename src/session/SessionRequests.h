// The requests of the login session, each built field by field. Texts are padded, never cut.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "session/ClientIdentity.h"

namespace rr::session {

// Texts are given in UTF-8; user id, password, computer and user name go out in Windows-1252,
// padded by bytes.
// "LOGIN     -V2", user id /32, password /64, computer /32, user name (trimmed) /32, serial /12: 185.
std::string loginRequest(std::string_view userId, std::string_view password, const ClientIdentity& id);
// "AUTOLOGIN ", token /12, computer /32, user name /32, serial /12: 98.
std::string autologinRequest(std::string_view token, const ClientIdentity& id);
// "LOGOFF  ": 8 characters, not a padded command word (the logoff button).
std::string logoffRequest();
// "LOGOFF    ": the padded command word, sent when the client ends with a user logged in.
std::string logoffCommand();
// "CHECK     ISMASTER  " + user /16: 36.
std::string masterCheckRequest(std::string_view loggedInUser);
// "CHECK     TEXTDATE  ": 20.
std::string textDateCheckRequest();
// "PROFILE   GET       RIRORIDI  " + user /16: 46.
std::string profileRequest(std::string_view loggedInUser);
// One preference value as the user holds it (UTF-8); it travels as a record of type "S": key /16,
// "S", the value's length in bytes of the server character set /3, the value.
struct PreferenceValue {
    std::string_view key;
    std::string_view value;
};
// "PROFILE   SETSYS    RIRORIDI  " + user /16 + number of records /4 + the records. Empty (nothing
// to send) when a key is longer than 16 or a value longer than 999 bytes: either would shift every
// field behind it.
std::string valuesSaveRequest(std::string_view loggedInUser, std::span<const PreferenceValue> values);
// "GETVALUES ": 10.
std::string valuesRequest();
// "RIRORIDI  GETCOMPLST" + user /16: 36.
std::string companyListRequest(std::string_view loggedInUser);
// "MESSAGES  GETLIST   RIRORIDI        " + user /16: 52.
std::string messageListRequest(std::string_view loggedInUser);
// "RIRORIDI  SWITCHPAS ": 20.
std::string passiveSwitchRequest();
// "WRITELOGX WYB       Autologin doesnt work (" + user name + "," + computer + ")".
std::string failedAutologinReport(const ClientIdentity& id);

} // namespace rr::session
