/*
 * Names an order's cached text, prefix and CSV files and loads a cached text file into a
 * LineStore. load reads the file in chunks and feeds each chunk to a ReportIndexer bound to the
 * result's store. After a full read it maps the file and attaches the mapping, so appended file
 * rows read their text from it. Any read or mapping failure empties the store and returns only the
 * error; otherwise the indexer's findings are copied into the result.
 */
#include "viewer/ReportCache.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "viewer/ReportIndexer.h"

namespace rr::viewer {

namespace {
// A single heap buffer of this size is reused for every read in load.
constexpr std::size_t kReadChunk = 1 << 20;
// A guess of the rows of a file from its size, so that the row table rarely grows by copying.
constexpr std::size_t kBytesPerRowGuess = 48;
} // namespace

// For example, Report with order "0000012345" gives "report0000012345-unzip.txt".
std::string ReportCache::textName(TransferKind kind, std::string_view orderNr) {
    return (kind == TransferKind::Report ? "report" : "reportConverted") + std::string(orderNr) +
           "-unzip.txt";
}

std::string ReportCache::prefixName(TransferKind kind, std::string_view orderNr) {
    return (kind == TransferKind::Report ? "report" : "reportConverted") + std::string(orderNr) +
           "-unzip.prefix";
}

// The CSV always belongs to the converted text.
std::string ReportCache::csvName(std::string_view orderNr) {
    return textName(TransferKind::Convert, orderNr) + ".csv";
}

bool ReportCache::hasText(std::string_view orderNr) const {
    return files_.exists(textName(TransferKind::Report, orderNr));
}

bool ReportCache::hasPrefix(std::string_view orderNr) const {
    return files_.exists(prefixName(TransferKind::Report, orderNr));
}

bool ReportCache::hasCsv(std::string_view orderNr) const {
    return files_.exists(csvName(orderNr));
}

// Returns only the first line, without a trailing CR. A missing or unreadable file gives an empty
// string.
std::string ReportCache::readPrefix(TransferKind kind, std::string_view orderNr) const {
    std::string bytes;
    if (!files_.readFile(prefixName(kind, orderNr), bytes)) return {};
    const std::size_t nl = bytes.find('\n');
    if (nl != std::string::npos) bytes.resize(nl);
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    return bytes;
}

FolderFiles::Result ReportCache::writePrefix(TransferKind kind, std::string_view orderNr,
                                             std::string_view header) const {
    // Writes the header followed by one newline, which readPrefix strips again.
    return files_.writeFile(prefixName(kind, orderNr), std::string(header) + "\n");
}

CachedReport ReportCache::load(std::string_view textName) const {
    CachedReport out;
    std::string reason;
    const int fd = files_.openForRead(textName, reason);
    if (fd < 0) {
        out.error = reason;
        return out;
    }
    struct stat st {};
    ::fstat(fd, &st);
    ReportIndexer indexer(out.store);
    // For example, a 4,800,000-byte file reserves 100,064 rows, capped at the indexer's row limit.
    out.store.reserveRows(
        std::min(static_cast<std::size_t>(st.st_size) / kBytesPerRowGuess + 64, ReportIndexer::kMaxRows));
    auto buffer = std::make_unique<char[]>(kReadChunk);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kReadChunk);
        // Interrupted reads are retried, and a read of 0 marks the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = std::string("cannot read ") + std::string(textName) + ": " + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        indexer.feed(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
    }
    if (out.error.empty()) {
        // finish runs only after the whole file was read without error.
        indexer.finish();
        // Only what was read and is still there is mapped: no row reaches past the mapping.
        struct stat now {};
        ::fstat(fd, &now);
        const auto mapped = std::min<std::uint64_t>(
            indexer.bytesRead(), static_cast<std::uint64_t>(std::max<off_t>(now.st_size, 0)));
        MappedFile file;
        if (MappedFile::map(fd, static_cast<std::size_t>(mapped), file, reason))
            out.store.attachFile(std::move(file));
        else
            out.error = reason;
    }
    ::close(fd);
    // Rows indexed before a failure are discarded, so a failed load returns no rows.
    if (!out.error.empty()) {
        out.store.clear();
        return out;
    }
    out.header = indexer.header();
    out.delimiter = indexer.delimiter();
    out.markedUp = indexer.markedUp();
    out.pagesFound = indexer.pagesFound();
    out.pageTableFull = indexer.pageTableFull();
    out.rowTableFull = indexer.rowTableFull();
    return out;
}

} // namespace rr::viewer
