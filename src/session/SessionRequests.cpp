#include "session/SessionRequests.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"
#include "net/LogCommands.h"

namespace rr::session {

using net::CommandBuilder;

std::string loginRequest(std::string_view userId, std::string_view password, const ClientIdentity& id) {
    // Every text field travels in the server character set, one byte per letter, so that a name
    // with a Nordic letter keeps the fields behind it in place.
    return CommandBuilder("LOGIN")
        .raw("-V2")
        .bytes(toWindows1252(userId), 32)
        .bytes(toWindows1252(password), 64)
        .bytes(toWindows1252(id.computerName), 32)
        .bytes(toWindows1252(trim(id.userName)), 32)
        .text(id.volumeSerial, 12)
        .str();
}

std::string autologinRequest(std::string_view token, const ClientIdentity& id) {
    return CommandBuilder("AUTOLOGIN")
        .text(token, 12)
        .bytes(toWindows1252(id.computerName), 32)
        .bytes(toWindows1252(id.userName), 32)
        .text(id.volumeSerial, 12)
        .str();
}

std::string logoffRequest() {
    // The server reads the logoff as a short word: "LOGOFF" and two blanks, not padded to 10.
    return "LOGOFF  ";
}

std::string logoffCommand() {
    return "LOGOFF    ";
}

std::string masterCheckRequest(std::string_view loggedInUser) {
    return CommandBuilder("CHECK").sub("ISMASTER").text(loggedInUser, 16).str();
}

std::string textDateCheckRequest() {
    return CommandBuilder("CHECK").sub("TEXTDATE").str();
}

std::string profileRequest(std::string_view loggedInUser) {
    return CommandBuilder("PROFILE").sub("GET").sub("RIRORIDI").text(loggedInUser, 16).str();
}

std::string valuesSaveRequest(std::string_view loggedInUser, std::span<const PreferenceValue> values) {
    // The user id is padded by bytes of the server character set, as in the login: padding the
    // UTF-8 form would shift the fields behind a user id with a Nordic letter.
    CommandBuilder b("PROFILE");
    b.sub("SETSYS")
        .sub("RIRORIDI")
        .bytes(toWindows1252(loggedInUser), 16)
        .number(static_cast<std::int64_t>(values.size()), 4);
    for (const PreferenceValue& v : values) {
        const std::string key = toWindows1252(v.key);
        const std::string value = toWindows1252(v.value);
        if (key.size() > 16 || value.size() > 999) return {};
        b.bytes(key, 16).raw("S").number(static_cast<std::int64_t>(value.size()), 3).raw(value);
    }
    return std::move(b).str();
}

std::string valuesRequest() {
    return CommandBuilder("GETVALUES").str();
}

std::string companyListRequest(std::string_view loggedInUser) {
    return CommandBuilder("RIRORIDI").sub("GETCOMPLST").text(loggedInUser, 16).str();
}

std::string messageListRequest(std::string_view loggedInUser) {
    return CommandBuilder("MESSAGES").sub("GETLIST").text("RIRORIDI", 16).text(loggedInUser, 16).str();
}

std::string passiveSwitchRequest() {
    return CommandBuilder("RIRORIDI").sub("SWITCHPAS").str();
}

std::string failedAutologinReport(const ClientIdentity& id) {
    return net::LogCommands::autologinDoesntWork(id.userName, id.computerName);
}

} // namespace rr::session
