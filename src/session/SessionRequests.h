// The requests of the login session, each built field by field. Texts are padded, never cut.
#pragma once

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
