// The local report cache: files of the temp folder, keyed by the report's order number.
//   "report" + order number + "-unzip.txt"              the report text, decompressed
//   "report" + order number + "-unzip.prefix"           its header record, one line
//   "reportConverted" + order number + "-unzip.txt"     the converted version, decompressed
//   "reportConverted" + order number + "-unzip.prefix"  its header record
//   "reportConverted" + order number + "-unzip.txt.csv" the converted version as CSV
// and, while a transfer runs, the compressed file under the name the server gave it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/FolderFiles.h"
#include "viewer/LineStore.h"

namespace rr::viewer {

enum class TransferKind { Report, Convert };

// A report read from the cache, ready to take the place of the loaded one.
struct CachedReport {
    LineStore store;
    std::string header; // line 1 of the file
    char delimiter = '|';
    bool markedUp = false;
    int pagesFound = 0;
    bool pageTableFull = false;
    bool rowTableFull = false; // rows beyond the row table's room were not read
    std::string error;         // empty when it was read
};

class ReportCache {
public:
    explicit ReportCache(std::filesystem::path tempFolder) : files_(std::move(tempFolder)) {}

    const FolderFiles& files() const { return files_; }
    std::filesystem::path path(std::string_view name) const { return files_.folder() / std::string(name); }

    static std::string textName(TransferKind kind, std::string_view orderNr);
    static std::string prefixName(TransferKind kind, std::string_view orderNr);
    static std::string csvName(std::string_view orderNr);

    bool hasText(std::string_view orderNr) const;
    bool hasPrefix(std::string_view orderNr) const;
    bool hasCsv(std::string_view orderNr) const;
    // The first line of the prefix file (empty when there is none).
    std::string readPrefix(TransferKind kind, std::string_view orderNr) const;
    FolderFiles::Result writePrefix(TransferKind kind, std::string_view orderNr,
                                    std::string_view header) const;

    // Reads a cached report text into a new store: the file is read once in large pieces to find its
    // lines and pages, then mapped for its text.
    CachedReport load(std::string_view textName) const;

private:
    FolderFiles files_;
};

} // namespace rr::viewer
