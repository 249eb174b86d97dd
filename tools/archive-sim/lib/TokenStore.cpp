/*
 * Keeps the issued tokens in a vector behind one mutex. Each change (issue, add, revoke) rewrites
 * the whole file through save while the lock is still held. keepIn first merges the file's lines
 * into memory and then writes the merged set back.
 */
#include "TokenStore.h"

#include <algorithm>
#include <fstream>

#include "SecureRandom.h"
#include "SimTsv.h"
#include "WireText.h"
#include "common/Files.h"

namespace rr::sim {

std::string TokenStore::issue(const std::string& user, const SimMachine& machine) {
    std::lock_guard lock(mutex_);
    std::string token;
    // A new token is drawn until it differs from every held one.
    do {
        token = SecureRandom::alphanumeric(kTokenLength);
    } while (
        std::any_of(tokens_.begin(), tokens_.end(), [&](const SimToken& t) { return t.token == token; }));
    tokens_.push_back({token, user, machine});
    save();
    return token;
}

void TokenStore::add(const std::string& token, const std::string& user) {
    std::lock_guard lock(mutex_);
    // add does not look for an equal token already held; check answers with the first entry that
    // matches.
    tokens_.push_back({token, user, std::nullopt});
    save();
}

std::optional<std::string> TokenStore::check(std::string_view token, const SimMachine& machine) const {
    std::lock_guard lock(mutex_);
    for (const auto& t : tokens_) {
        // sameSecret takes the same time wherever the strings differ.
        if (!sameSecret(t.token, token)) continue;
        // A token bound to another machine is refused at once; later entries are not looked at.
        if (t.machine && !(*t.machine == machine)) return std::nullopt;
        return t.user;
    }
    return std::nullopt;
}

void TokenStore::revoke(std::string_view token) {
    std::lock_guard lock(mutex_);
    // Every entry with that token is removed, and the file is rewritten even when none matched.
    std::erase_if(tokens_, [&](const SimToken& t) { return t.token == token; });
    save();
}

std::vector<SimToken> TokenStore::all() const {
    std::lock_guard lock(mutex_);
    return tokens_;
}

// One token a line: token, user and, when bound to a machine, its three fields; tab-separated.
bool TokenStore::keepIn(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    file_ = file;
    forEachTabbedLine(file, [this](const std::vector<std::string>& f) {
        // A line is skipped when it has neither 2 nor 5 fields, when its token is not 12
        // characters long, or when its user is empty.
        if ((f.size() != 2 && f.size() != 5) || f[0].size() != kTokenLength || f[1].empty()) return;
        // A token already in memory keeps its entry from memory.
        if (std::any_of(tokens_.begin(), tokens_.end(), [&](const SimToken& t) { return t.token == f[0]; }))
            return;
        SimToken t{f[0], f[1], std::nullopt};
        if (f.size() == 5) t.machine = SimMachine{f[2], f[3], f[4]};
        tokens_.push_back(std::move(t));
    });
    // A missing file adds no tokens and is created by this write, so the result reports only
    // whether the write worked.
    return save();
}

bool TokenStore::save() const {
    // With no file named, the tokens live only in memory, and that counts as success.
    if (file_.empty()) return true;
    std::string text;
    for (const auto& t : tokens_) {
        text += t.token + "\t" + t.user;
        if (t.machine)
            text +=
                "\t" + t.machine->computer + "\t" + t.machine->windowsUser + "\t" + t.machine->volumeSerial;
        text += "\n";
    }
    // Written beside the file and renamed over it, readable by this user only.
    return writeFileAtomic(file_, text, 0600);
}

} // namespace rr::sim
