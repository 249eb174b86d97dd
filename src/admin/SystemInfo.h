// The machine facts of the client report, read from the places Linux keeps them. Every item falls
// back to its "unknown" text when the system does not answer; nothing here throws. The files are
// read below a root folder, so that tests can lay out a machine of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace rr::admin {

struct HeapFigures {
    std::uint64_t totalAddrSpace = 0;   // the process's virtual size
    std::uint64_t totalUncommitted = 0; // virtual size that is not resident
    std::uint64_t totalCommitted = 0;   // resident size
    std::uint64_t totalAllocated = 0;   // bytes the allocator has handed out
    std::uint64_t totalFree = 0;        // bytes the allocator keeps free
    int errorCode = 0;                  // 1 when the process status could not be read
};

class SystemInfo {
public:
    SystemInfo() = default;
    explicit SystemInfo(std::filesystem::path root) : root_(std::move(root)) {}

    // "model name" of the first processor in proc/cpuinfo, else its "Hardware" or "cpu model"
    // line, else "Unknown Processor".
    std::string processorName() const;
    // Processors this process may run on.
    static int processorCount();
    // sys_vendor, bios_version and product_name of sys/class/dmi/id, each only when present,
    // separated by blanks; "Unknown Bios" when none is readable.
    std::string biosText() const;
    // PRETTY_NAME of etc/os-release (else usr/lib/os-release), a blank and the kernel release;
    // "Unknown Linux-Version" and the release when there is no name.
    std::string operatingSystemText(const std::string& kernelRelease) const;
    static std::string kernelRelease(); // uname's release, empty when it does not answer
    // The zone's name (TZ, else etc/timezone, else the link etc/localtime) and, in brackets, the
    // abbreviation in force; "unbekannt" when neither is known.
    std::string timeZoneName() const;
    // The language of the system's messages as the locale names it (LC_ALL, LC_MESSAGES, LANG,
    // else LANG of etc/default/locale or etc/locale.conf); "unknown" when unset.
    std::string systemLanguageName() const;
    // Linux has no registry of antivirus products that a program could ask.
    static std::string antivirusProductName() { return "(unknown or none)"; }
    // The process's memory: proc/self/status and the allocator's own figures.
    HeapFigures heapFigures() const;

    // The writable test: a new file "doZadovCheckIsWritebale" + nowUnix in the folder gets the line
    // "is writable? " + (nowUnix + 5); the folder is writable when the line reads back the same.
    // The file is removed again.
    static bool isWritable(const std::filesystem::path& folder, std::int64_t nowUnix);
    // The user's documents folder (XDG_DOCUMENTS_DIR of the user-dirs file, else ~/Documents),
    // ending in "/".
    static std::string documentsFolder();
    // The same below a given home and configuration folder (tests).
    static std::string documentsFolderOf(const std::filesystem::path& home,
                                         const std::filesystem::path& configHome);

private:
    std::string readLine(const std::filesystem::path& relative) const;
    std::filesystem::path root_ = "/";
};

} // namespace rr::admin
