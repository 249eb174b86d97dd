/*
 * Runs the update program's side of the hand-over: decodes the key=value arguments, waits for the
 * client process to end, verifies the new copy with the built-in publisher key, replaces the
 * program through TakeOver::replaceAtomically, deletes the new copy and starts the program.
 * runUpdateProgram returns 0 on success, 2 for bad arguments, 3 when the client keeps running, 4
 * for no key or a refused signature, 5 when the replacement fails and 6 when the start fails.
 */
#include "update/UpdateProgram.h"

#include <signal.h>

#include <cerrno>

#include "common/Process.h"
#include "common/Text.h"
#include "update/ProgramSignature.h"
#include "update/TakeOver.h"

namespace rr::update {

namespace fs = std::filesystem;

namespace {
// Each pair of hex digits becomes one byte, so "2f61" gives "/a"; an odd length is refused.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0 || !isHex(hex)) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}
} // namespace

std::optional<UpdateProgramArgs> parseUpdateProgramArgs(const std::vector<std::string>& args,
                                                        std::string& why) {
    UpdateProgramArgs a;
    for (const auto& arg : args) {
        const auto eq = arg.find('=');
        // The value is everything after the first "=", so it may itself contain "=".
        if (eq == std::string::npos) {
            why = "argument without \"=\": " + escapeControls(arg);
            return std::nullopt;
        }
        const std::string key = arg.substr(0, eq);
        const std::string value = arg.substr(eq + 1);
        // Unknown keys are ignored, and a repeated key keeps its last value.
        if (key == "action") {
            a.action = value;
        } else if (key == "pgmhex" || key == "newpgmhex") {
            const auto path = fromHex(value);
            // A decoded path must be non-empty, free of NUL bytes and start with "/".
            if (!path || path->empty() || path->find('\0') != std::string::npos || (*path)[0] != '/') {
                why = key + " is not the hexadecimal form of an absolute path";
                return std::nullopt;
            }
            (key == "pgmhex" ? a.program : a.newProgram) = *path;
        } else if (key == "handle") {
            // Nine digits at most cannot overflow; "0" passes here but the final check needs a
            // handle above zero.
            if (!isDigits(value) || value.empty() || value.size() > 9) {
                why = "handle is not a process id";
                return std::nullopt;
            }
            a.handle = toInt(value);
        } else if (key == "version") {
            a.version = value;
        }
    }
    if (a.action != "UPDATE" || a.program.empty() || a.newProgram.empty() || a.handle <= 0 ||
        a.version != "2") {
        why = "action=UPDATE, pgmhex, newpgmhex, handle and version=2 are needed";
        return std::nullopt;
    }
    return a;
}

int runUpdateProgram(const std::vector<std::string>& argList, const std::optional<PublisherKey>& key,
                     UpdateProgramPlatform p) {
    // A process of another user (EPERM) counts as still running.
    if (!p.running)
        p.running = [](long long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; };
    if (!p.wait) p.wait = [](int ms) { waitMs(ms); };
    if (!p.launcher)
        p.launcher = [](const fs::path& f, const std::vector<std::string>& a) {
            return startExternalProgram(f, a);
        };
    if (!p.log) p.log = [](const std::string&) {};

    std::string why;
    const auto args = parseUpdateProgramArgs(argList, why);
    if (!args) {
        p.log("update refused: " + why);
        return 2;
    }
    // Polls every 250 ms; with a waitLimitMs of 1000, four waits pass before 3 is returned.
    int waited = 0;
    while (p.running(args->handle)) {
        if (waited >= p.waitLimitMs) {
            p.log("update refused: process " + std::to_string(args->handle) + " did not end");
            return 3;
        }
        p.wait(250);
        waited += 250;
    }
    // Checked again here: the client's check and this replacement are separate steps.
    if (!key) {
        p.log("update refused: no publisher key is built into the update program");
        return 4;
    }
    if (auto bad = ProgramSignature::checkFile(args->newProgram, *key)) {
        p.log("update refused: " + escapeControls(args->newProgram.string()) + ": " + *bad);
        return 4;
    }
    if (!TakeOver::replaceAtomically(args->newProgram, args->program, why)) {
        p.log("update failed: " + escapeControls(args->program.string()) + ": " + why);
        return 5;
    }
    std::error_code ec;
    // The new copy is deleted only after a successful replacement; a failed delete is ignored.
    fs::remove(args->newProgram, ec);
    p.log("updated " + escapeControls(args->program.string()));
    return p.launcher(args->program, {}) ? 0 : 6;
}

} // namespace rr::update
