// Files whose names come from the server (language text files, report files, anything a server
// message names) are read, written and removed only through this class: a server-named file never
// leaves its folder.
//
// A relative name is accepted when it is not empty, holds no NUL and no other control character
// (bytes below 0x20 and 0x7F), does not start with "/", and none of its "/"-separated parts is
// empty, "." or "..". Beyond the check of the name, every operation opens the file relative to
// the folder's own descriptor, with no symbolic link followed at any step (openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has it, else openat with O_NOFOLLOW for
// each part), at the moment of the operation. So a name that passed the check when a transfer
// started is checked again when the file is written: a folder swapped for a link in between is
// refused then, not followed. The folder itself (the client's own cache folder) may be reached
// through a link.
//
// Every refusal and failure comes back as a reason, in words fit for a log line; the caller logs
// it (passed through the log escaping, since it quotes the server's name).
//
// Use:
//   const ConfinedFolder cache(paths.cacheFolder);
//   // when the transfer starts ("S"):
//   if (auto why = ConfinedFolder::checkName(name)) { log("refused file name: " + *why); return; }
//   // when it ends ("E"): replaces the file in one step (temporary file + rename in the folder)
//   if (auto r = cache.writeFile(name, bytes); !r) log("cannot write: " + r.reason);
//   // reading, size and removal work the same way:
//   std::string text; cache.readFile(name, text);   cache.fileSize(name);   cache.removeFile(name);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rr {

class ConfinedFolder {
public:
    struct Result {
        bool ok = false;
        std::string reason; // empty when ok
        explicit operator bool() const { return ok; }
    };

    explicit ConfinedFolder(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    // Why the name may not be used (nullopt: it may). Looks at the name only; the operations below
    // check it again and check the file system as they go.
    static std::optional<std::string> checkName(std::string_view relativeName);

    // Writes the file anew: a temporary file in the same folder, then a rename over the name, so
    // that a reader never sees half a file and an existing link at the name is replaced, not
    // followed. Folders on the way must exist unless createFolders is set (then they are made,
    // mode 0700, each again without following a link).
    Result writeFile(std::string_view relativeName, std::string_view bytes, unsigned mode = 0644,
                     bool createFolders = false) const;
    // The whole file; only a regular file is read.
    Result readFile(std::string_view relativeName, std::string& bytes) const;
    // Removes the name (a link is removed itself, never what it points to). A name that does not
    // exist is no failure.
    Result removeFile(std::string_view relativeName) const;
    // Size of a regular file at the name; nullopt when there is none (or the name is refused).
    std::optional<std::uintmax_t> fileSize(std::string_view relativeName) const;

    // The first free name of a numbered series in the folder: stem + extension (only when plainFirst),
    // then stem + "-1" + extension, stem + "-2" + extension ... A name counts as taken when anything
    // stands at it (a file, a folder, a link). At most kMaxNameTries names are tried; nullopt when
    // checkName refuses the name or all of them are taken.
    static constexpr int kMaxNameTries = 10000;
    std::optional<std::string> firstFreeName(std::string_view stem, std::string_view extension,
                                             bool plainFirst) const;

private:
    // Opens the folder that holds the name's last part; fills fd (caller closes) and leaf.
    // err: the system's error code of a failure (0 for a refused name).
    Result openParent(std::string_view relativeName, bool createFolders, int& fd, std::string& leaf,
                      int& err) const;

    std::filesystem::path folder_;
};

// Shorthand for one write: ConfinedFolder(folder).writeFile(relativeName, bytes).
ConfinedFolder::Result writeConfinedFile(const std::filesystem::path& folder, std::string_view relativeName,
                                         std::string_view bytes);

} // namespace rr
