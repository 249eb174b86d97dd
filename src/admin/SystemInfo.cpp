#include "admin/SystemInfo.h"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "common/Text.h"

namespace fs = std::filesystem;

namespace rr::admin {

namespace {

// Longest text taken from one system file: the facts are single lines.
constexpr std::size_t kMaxFactBytes = 4096;

std::string readSmallFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string text(kMaxFactBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The value of KEY=value in a shell-style file, without its quotes.
std::string shellValue(const std::string& text, std::string_view key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view l = trimView(line);
        if (l.size() <= key.size() || l.substr(0, key.size()) != key || l[key.size()] != '=') continue;
        std::string value = trim(l.substr(key.size() + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? trim(v) : std::string();
}

std::uint64_t statusKilobytes(const std::string& status, const std::string& key) {
    const auto at = status.find("\n" + key + ":");
    if (at == std::string::npos) return 0;
    std::size_t p = at + key.size() + 2;
    while (p < status.size() && (status[p] == ' ' || status[p] == '\t'))
        ++p;
    std::uint64_t kb = 0;
    for (; p < status.size() && status[p] >= '0' && status[p] <= '9'; ++p)
        kb = kb * 10 + static_cast<std::uint64_t>(status[p] - '0');
    return kb * 1024;
}

} // namespace

std::string SystemInfo::readLine(const fs::path& relative) const {
    std::string text = readSmallFile(root_ / relative);
    const auto nl = text.find('\n');
    if (nl != std::string::npos) text.resize(nl);
    return trim(text);
}

std::string SystemInfo::processorName() const {
    const std::string info = [this] {
        std::ifstream in(root_ / "proc/cpuinfo", std::ios::binary);
        std::string text, line;
        while (text.size() < 64 * 1024 && std::getline(in, line))
            text += line + "\n";
        return text;
    }();
    for (const std::string_view key : {"model name", "Hardware", "cpu model", "Processor"}) {
        std::istringstream lines(info);
        std::string line;
        while (std::getline(lines, line)) {
            const auto colon = line.find(':');
            if (colon == std::string::npos || trimView(std::string_view(line).substr(0, colon)) != key)
                continue;
            std::string value = trim(std::string_view(line).substr(colon + 1));
            if (!value.empty()) return value;
        }
    }
    return "Unknown Processor";
}

int SystemInfo::processorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

std::string SystemInfo::biosText() const {
    std::string out;
    for (const char* item : {"sys_vendor", "bios_version", "product_name"}) {
        const std::string value = readLine(fs::path("sys/class/dmi/id") / item);
        if (value.empty()) continue;
        if (!out.empty()) out += ' ';
        out += value;
    }
    return out.empty() ? "Unknown Bios" : out;
}

std::string SystemInfo::kernelRelease() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return u.release;
}

std::string SystemInfo::operatingSystemText(const std::string& release) const {
    std::string name = shellValue(readSmallFile(root_ / "etc/os-release"), "PRETTY_NAME");
    if (name.empty()) name = shellValue(readSmallFile(root_ / "usr/lib/os-release"), "PRETTY_NAME");
    if (name.empty()) name = "Unknown Linux-Version";
    return trim(name + " " + release);
}

std::string SystemInfo::timeZoneName() const {
    std::string zone = env("TZ");
    if (!zone.empty() && zone.front() == ':') zone.erase(0, 1);
    if (zone.empty()) zone = readLine("etc/timezone");
    if (zone.empty()) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(root_ / "etc/localtime", ec);
        const std::string t = ec ? std::string() : target.string();
        const auto at = t.find("zoneinfo/");
        if (at != std::string::npos) zone = t.substr(at + 9);
    }
    ::tzset();
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    std::string abbreviation;
    if (::localtime_r(&now, &local) && local.tm_zone) abbreviation = local.tm_zone;
    if (zone.empty() && abbreviation.empty()) return "unbekannt";
    if (zone.empty()) return abbreviation;
    if (abbreviation.empty() || abbreviation == zone) return zone;
    return zone + " (" + abbreviation + ")";
}

std::string SystemInfo::systemLanguageName() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string v = env(name); !v.empty()) return v;
    for (const char* file : {"etc/default/locale", "etc/locale.conf"})
        if (std::string v = shellValue(readSmallFile(root_ / file), "LANG"); !v.empty()) return v;
    return "unknown";
}

HeapFigures SystemInfo::heapFigures() const {
    HeapFigures h;
    const std::string status = readSmallFile(root_ / "proc/self/status");
    const std::uint64_t size = statusKilobytes(status, "VmSize");
    const std::uint64_t resident = statusKilobytes(status, "VmRSS");
    if (size == 0) h.errorCode = 1;
    h.totalAddrSpace = size;
    h.totalCommitted = resident;
    h.totalUncommitted = size > resident ? size - resident : 0;
    const struct mallinfo2 m = ::mallinfo2();
    h.totalAllocated = m.uordblks + m.hblkhd;
    h.totalFree = m.fordblks;
    return h;
}

bool SystemInfo::isWritable(const fs::path& folder, std::int64_t nowUnix) {
    const fs::path file = folder / ("doZadovCheckIsWritebale" + std::to_string(nowUnix));
    const std::string line = "is writable? " + std::to_string(nowUnix + 5);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string written = line + "\n";
    const bool ok = ::write(fd, written.data(), written.size()) == static_cast<ssize_t>(written.size());
    ::close(fd);
    std::string back = readSmallFile(file);
    std::error_code ec;
    fs::remove(file, ec);
    if (!back.empty() && back.back() == '\n') back.pop_back();
    return ok && back == line;
}

std::string SystemInfo::documentsFolderOf(const fs::path& home, const fs::path& configHome) {
    std::string folder;
    const std::string dirs = readSmallFile(configHome / "user-dirs.dirs");
    std::string value = shellValue(dirs, "XDG_DOCUMENTS_DIR");
    if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    // A documents folder equal to the home folder is the desktop's way of having none.
    if (!value.empty() && value.front() == '/' && fs::path(value) != home) folder = value;
    if (folder.empty()) folder = (home / "Documents").string();
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string SystemInfo::documentsFolder() {
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    return documentsFolderOf(home, config);
}

} // namespace rr::admin
