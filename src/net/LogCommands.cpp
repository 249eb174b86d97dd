/*
 * Builds the text of log commands by appending formatted fields to the fixed prefixes declared in
 * LogCommands.h. Every method hands its prefix and parts to join, which concatenates them in order
 * into one string; numbers are turned into decimal text with std::to_string.
 */
#include "net/LogCommands.h"

namespace rr::net {

namespace {
// Adds no separators of its own, so each caller passes commas, slashes and closing parentheses as
// parts.
std::string join(std::string_view prefix, std::initializer_list<std::string_view> parts) {
    std::string out(prefix);
    for (auto p : parts)
        out.append(p);
    return out;
}
} // namespace

std::string LogCommands::tooMuchDataReceived(long long bytesRead, long long announced) {
    // For example, bytesRead 120 and announced 100 end the command with "(120 /  100)".
    return join(kTooMuchDataReceived, {std::to_string(bytesRead), " /  ", std::to_string(announced), ")"});
}

std::string LogCommands::restartClient(std::string_view user, std::string_view computer,
                                       std::string_view reason) {
    return join(kRestartClient, {user, ",", computer, ") ", reason});
}

std::string LogCommands::closeClientTimeoutLogin(std::string_view user, std::string_view computer) {
    return join(kCloseClient, {user, ",", computer, ") because of timeout login"});
}

std::string LogCommands::autologinDoesntWork(std::string_view user, std::string_view computer) {
    return join(kAutologinDoesntWork, {user, ",", computer, ")"});
}

std::string LogCommands::printError(bool tooMany, std::string_view order, std::string_view user,
                                    std::string_view field1, std::string_view field2, std::string_view text) {
    // Only the prefix depends on tooMany; the fields and separators are the same for both.
    return join(tooMany ? kTooManyPrintErrors : kPrintError,
                {order, "/", user, "/", field1, "/", field2, "): ", text});
}

std::string LogCommands::usedControlBlocks(int used, int total) {
    return join(kUsedControlBlocks, {std::to_string(used), " / ", std::to_string(total)});
}

} // namespace rr::net
