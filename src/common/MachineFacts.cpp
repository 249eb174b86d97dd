#include "common/MachineFacts.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/Text.h"

namespace rr {

std::string getProgName() {
    return "zaDuraviDurodi";
}
std::string getVersion() {
    return "01.08.02.0001";
}
std::string getBuildStamp() {
    return "2022/12/16 09:51:46";
}

std::string userNameOf(const char* ownerName, unsigned long uid) {
    if (ownerName != nullptr && !trim(ownerName).empty()) return ownerName;
    if (const char* v = std::getenv("USER"); v && !trim(v).empty()) return v;
    return "uid" + std::to_string(uid);
}

std::string getUserName() {
    // Linux sets no USERNAME: the name is the login name of the user the process runs as.
    const uid_t uid = ::geteuid();
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    const bool known =
        ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr;
    return userNameOf(known ? entry.pw_name : nullptr, uid);
}

std::string getUserNameTrimmed() {
    return trim(getUserName());
}

std::string getComputerName() {
    if (const char* v = std::getenv("COMPUTERNAME"); v && *v) return v;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "???";
}

std::string getVolumeSerial() {
    struct statvfs st {};
    if (::statvfs("/", &st) != 0) return "0";
    // A volume serial number has 32 bits (at most 10 digits): it fills the 12-character fields of
    // the greeting and the login requests. The file system id has 64, folded into 32.
    const auto id = static_cast<unsigned long long>(st.f_fsid);
    return std::to_string(static_cast<std::uint32_t>(id ^ (id >> 32)));
}

} // namespace rr
