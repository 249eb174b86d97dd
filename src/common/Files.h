// File housekeeping. Failures of single deletions are ignored; nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rr {

void deleteFiles(const std::filesystem::path& folder, std::string_view mask); // wildcards * and ?
void deleteFilesWithPrefix(const std::filesystem::path& folder, std::string_view prefix);
// Case-sensitive, like the file names here; "*.*" matches every name.
bool wildcardMatch(std::string_view mask, std::string_view name);

// Opens the file for appending, writes "dd.mm.yyyy hh:nn:ss zzz " + text + "\n", closes it.
// A line that cannot be written is lost without a report.
void appendLogLine(const std::filesystem::path& file, std::string_view text);

// Whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::filesystem::path& file);
// Writes a file through a temporary file in the same folder and a rename. Returns success.
bool writeFileAtomic(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0644);

// True when `candidate` (relative) stays inside `folder` after normalising; rejects absolute
// names, ".." that leaves the folder, and paths through symbolic links.
bool isInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& candidate);

} // namespace rr
