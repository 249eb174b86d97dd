/*
 * Reads and rewrites an INI settings file, keeping every line it does not change. Each public call
 * takes a flock on a side lock file: shared for reads, exclusive for writes. It then reads the
 * whole file and parses it into IniText sections of raw lines. For writes, it serializes the
 * changed text back through writeFileAtomic. A written key goes into "general" and also into the
 * instance's own section, while a removal drops it from both. Keys are checked and values cleaned
 * before they reach the text, so one call cannot add lines or sections.
 */
#include "app/IniSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "common/Files.h"
#include "common/Text.h"

namespace fs = std::filesystem;

namespace rr::app {

namespace {

// Only ASCII A–Z are folded; every other byte, including UTF-8, must match exactly. The size check
// comes first so std::equal never reads past the end of b.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Only space and tab are trimmed at the front, but a trailing '\r' is trimmed too, so a CRLF
// ending left on a key or value is dropped.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Holds flock on the lock file for one access; without a lock file (folder missing) the access
// goes on unlocked, as it would have before.
class FileLock {
public:
    // The lock file is created with mode 0600 when missing. flock is retried only on EINTR; on any
    // other error the loop ends and the access goes on without the lock.
    FileLock(const fs::path& lockFile, int operation) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, operation) != 0) {
            if (errno != EINTR) break;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    // Stays -1 when the lock file could not be opened, so the destructor closes nothing.
    int fd_ = -1;
};

// The file as sections of raw lines. Lines before the first section header, comments, and keys and
// sections written by others are kept as they are.
struct IniText {
    struct Section {
        std::string name; // empty for the lines before the first header
        std::vector<std::string> lines;
    };
    // sections[0] is always the header-less preamble, even when empty; find and str skip index 0
    // for that reason.
    std::vector<Section> sections;

    // Example: "a=1\n[ Main ]\nb=2" gives {"", ["a=1"]} and {"Main", ["b=2"]}. The header name is
    // trimmed inside the brackets, "[]" makes a section with an empty name, and other lines are
    // kept as read except for a trailing '\r'.
    static IniText parse(const std::string& bytes) {
        IniText t;
        t.sections.push_back({});
        std::istringstream in(bytes);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto s = trimBlanks(line);
            if (s.size() >= 2 && s.front() == '[' && s.back() == ']') {
                t.sections.push_back({std::string(trimBlanks(s.substr(1, s.size() - 2))), {}});
            } else {
                t.sections.back().lines.push_back(line);
            }
        }
        return t;
    }

    // Headers are rebuilt from the stored names, so "[ Main ]" comes back as "[Main]", and every
    // line gets "\n", so a file without a final newline gains one.
    std::string str() const {
        std::string out;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const auto& sec = sections[i];
            if (i > 0) out += "[" + sec.name + "]\n";
            for (const auto& l : sec.lines)
                out += l + "\n";
        }
        return out;
    }

    // The first header that matches wins; lines under a later duplicate header are never read or
    // written. The pointer is invalidated by any push_back to sections.
    Section* find(std::string_view name) {
        for (std::size_t i = 1; i < sections.size(); ++i)
            if (equalsIgnoreCase(sections[i].name, name)) return &sections[i];
        return nullptr;
    }

    // A key line is non-blank, does not start with ';' or '#', and holds an '='. The key is the
    // trimmed text before the first '=': "  x = 5" gives "x", and "=5" gives an empty key.
    static std::optional<std::string_view> keyOf(std::string_view line) {
        const auto s = trimBlanks(line);
        if (s.empty() || s.front() == ';' || s.front() == '#') return std::nullopt;
        const auto eq = s.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        return trimBlanks(s.substr(0, eq));
    }

    // Every key line in file order, duplicates included, each value being the trimmed text after
    // the first '='. A missing section gives an empty list.
    std::vector<std::pair<std::string, std::string>> readAll(std::string_view section) {
        std::vector<std::pair<std::string, std::string>> out;
        if (Section* sec = find(section))
            for (const auto& l : sec->lines)
                if (const auto k = keyOf(l))
                    out.emplace_back(std::string(*k), std::string(trimBlanks(l.substr(l.find('=') + 1))));
        return out;
    }

    // The first line whose key matches case-insensitively gives the value.
    std::optional<std::string> read(std::string_view section, std::string_view key) {
        Section* sec = find(section);
        if (!sec) return std::nullopt;
        for (const auto& l : sec->lines) {
            const auto k = keyOf(l);
            if (k && equalsIgnoreCase(*k, key)) return std::string(trimBlanks(l.substr(l.find('=') + 1)));
        }
        return std::nullopt;
    }

    // An existing key has its first matching line replaced, written with the key as spelled here;
    // later duplicates stay. A missing section is appended at the end under the given name.
    void write(std::string_view section, std::string_view key, std::string_view value) {
        Section* sec = find(section);
        if (!sec) {
            // A blank line between sections, as INI writers usually leave one.
            if (sections.size() > 1 || !sections.front().lines.empty()) {
                auto& last = sections.back().lines;
                // Example: a file "[a]\nx=1" gets a blank line after "x=1" before the new "[b]";
                // nothing is added when the last line is already blank.
                if (last.empty() || !trimBlanks(last.back()).empty()) last.emplace_back();
            }
            sections.push_back({std::string(section), {}});
            sec = &sections.back();
        }
        const std::string line = std::string(key) + "=" + std::string(value);
        for (auto& l : sec->lines) {
            const auto k = keyOf(l);
            if (k && equalsIgnoreCase(*k, key)) {
                l = line;
                return;
            }
        }
        // After the section's last key, before the blank lines that separate it from the next one.
        auto pos = sec->lines.end();
        // Example: lines ["x=1", "", ""] move pos back to index 1, so the result is ["x=1", "y=2",
        // "", ""].
        while (pos != sec->lines.begin() && trimBlanks(*(pos - 1)).empty())
            --pos;
        sec->lines.insert(pos, line);
    }

    // Every matching key line is removed, not only the first; a missing section is left as it is.
    void remove(std::string_view section, std::string_view key) {
        Section* sec = find(section);
        if (!sec) return;
        std::erase_if(sec->lines, [&](const std::string& l) {
            const auto k = keyOf(l);
            return k && equalsIgnoreCase(*k, key);
        });
    }
};

// A key must stay one key: no "=", no line break, not looking like a section header or comment.
bool validKey(std::string_view key) {
    // The length comparison rejects keys with leading or trailing blanks, so a key is stored
    // exactly as given and matches itself when read back.
    const auto k = trimBlanks(key);
    if (k.empty() || k.size() != key.size() || k.front() == '[' || k.front() == ';' || k.front() == '#')
        return false;
    return k.find_first_of("=\r\n") == std::string_view::npos;
}

// A value stays on its line: line breaks become blanks (a value must not add keys to the file).
std::string cleanValue(std::string_view value) {
    // Example: "a\r\nb" becomes "a  b". An '=' is kept, since a value is read as everything after
    // the first '='.
    std::string v(value);
    std::replace_if(
        v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return v;
}

// Read as raw bytes; nullopt only when the file cannot be opened, while an empty file gives an
// empty string.
std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

// runningCount may be empty; sectionFor then uses 1 for the running-count instance.
IniSettings::IniSettings(fs::path file, std::function<int()> runningCount)
    : file_(std::move(file)), runningCount_(std::move(runningCount)) {}

// Example: "x.ini" gives "x.ini.lock".
fs::path IniSettings::lockFile() const {
    return fs::path(file_.string() + ".lock");
}

// Example: instance 3 gives "instance-" plus zeroPad(3, 2). The running count is taken on each
// call, so the section can change as instances start and end.
std::string IniSettings::sectionFor(int instance) {
    if (instance == kRunningCount) instance = runningCount_ ? runningCount_() : 1;
    if (instance == kGeneral) return "general";
    return "instance-" + zeroPad(instance, 2);
}

// The section is found before the lock is taken, so the count of running processes is not made
// while the file is locked. A missing file, section or key all give an empty string, the same as
// an empty value.
std::string IniSettings::readSetting(std::string_view key, int instance) {
    const std::string section = sectionFor(instance);
    FileLock lock(lockFile(), LOCK_SH);
    const auto bytes = readWhole(file_);
    if (!bytes) return {};
    return IniText::parse(*bytes).read(section, key).value_or(std::string());
}

// The section name is used as given, not passed through sectionFor.
std::vector<std::pair<std::string, std::string>> IniSettings::readSection(std::string_view section) {
    FileLock lock(lockFile(), LOCK_SH);
    const auto bytes = readWhole(file_);
    if (!bytes) return {};
    return IniText::parse(*bytes).readAll(section);
}

// An invalid key is dropped without notice. "general" is always written, so it holds the value
// last written by any instance.
void IniSettings::writeSetting(std::string_view key, int instance, std::string_view value) {
    if (!validKey(key)) return;
    const std::string section = sectionFor(instance);
    const std::string v = cleanValue(value);
    FileLock lock(lockFile(), LOCK_EX);
    // A missing file starts as empty text, so the first write creates it.
    IniText t = IniText::parse(readWhole(file_).value_or(std::string()));
    t.write("general", key, v);
    if (section != "general") t.write(section, key, v);
    // A failed write leaves the previous file whole; the value is lost, as a failed write always was.
    writeFileAtomic(file_, t.str(), 0600);
}

// An invalid key is skipped on its own while the rest are written; the file is rewritten even when
// every key was skipped.
void IniSettings::writeSettings(const KeyValues& values, int instance) {
    const std::string section = sectionFor(instance);
    FileLock lock(lockFile(), LOCK_EX);
    IniText t = IniText::parse(readWhole(file_).value_or(std::string()));
    for (const auto& [key, value] : values) {
        if (!validKey(key)) continue;
        const std::string v = cleanValue(value);
        t.write("general", key, v);
        if (section != "general") t.write(section, key, v);
    }
    // One file written (and flushed to the disk) for all of them.
    writeFileAtomic(file_, t.str(), 0600);
}

// Nothing happens when the file cannot be read. Otherwise the file is rewritten even if no line
// matched, and a "general" section is simply searched twice.
void IniSettings::removeSetting(std::string_view key, int instance) {
    const std::string section = sectionFor(instance);
    FileLock lock(lockFile(), LOCK_EX);
    const auto bytes = readWhole(file_);
    if (!bytes) return;
    IniText t = IniText::parse(*bytes);
    t.remove("general", key);
    t.remove(section, key);
    writeFileAtomic(file_, t.str(), 0600);
}

} // namespace rr::app
