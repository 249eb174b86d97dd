/*
 * Reads the fixed-position fields of the folder and report-list requests and builds their answers.
 * Each builder first turns every folder or report into one record string. The shared chunked
 * helper then groups the records into batches within the byte and record limits and prefixes each
 * batch with the answer head and a chunk header. Folder answers always end with an "E" chunk, and
 * report-list answers end with the information chunk.
 */
#include "BrowsePayloads.h"

#include "ServerPayloads.h"
#include "WireText.h"

namespace rr::sim {

namespace {

// Splits records into chunks: each gets a header from makeHeader(first?, count) and as many
// records as fit.
template <typename Header>
std::vector<std::string> chunked(std::string_view sub, const std::vector<std::string>& records,
                                 std::size_t chunkBytes, Header makeHeader) {
    // Starting with one empty batch means an empty record list still yields one chunk, whose
    // header carries count 000.
    std::vector<std::vector<std::size_t>> batches(1);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A new batch opens only when the current one is non-empty, so a record longer than
        // chunkBytes still gets a batch of its own. Example: with chunkBytes 100 and records of 60
        // and 60 bytes, 60+60 > 100 starts a second batch.
        if (!batches.back().empty() && (batches.back().size() == BrowsePayloads::kMaxRecords ||
                                        bytes + records[i].size() > chunkBytes)) {
            batches.emplace_back();
            bytes = 0;
        }
        batches.back().push_back(i);
        bytes += records[i].size();
    }
    std::vector<std::string> out;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        // makeHeader receives the batch index, the number of batches and this batch's record
        // count, so it can tell the first and the last chunk apart.
        std::string t = ServerPayloads::answerHead(sub) + makeHeader(b, batches.size(), batches[b].size());
        for (std::size_t i : batches[b])
            t += records[i];
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

std::size_t BrowsePayloads::requestLength(std::string_view sub, std::string_view text) {
    if (sub == "GETFOLDERS") return 40;
    // The view letter sits at position 45. The date view's layout adds a 10-character date node,
    // giving 48 + 10 = 58.
    return fieldAt(text, 45, 1) == "D" ? 58 : 48; // the date view adds its date node
}

FolderRequest BrowsePayloads::readFolderRequest(std::string_view t) {
    FolderRequest q;
    q.user = unpadded(fieldAt(t, 21, 16));
    q.company = unpadded(fieldAt(t, 37, 3));
    const std::string_view v = fieldAt(t, 40, 1);
    // A missing view field yields '\0' rather than an out-of-range read.
    q.view = v.empty() ? '\0' : v[0];
    return q;
}

ReportListRequest BrowsePayloads::readReportListRequest(std::string_view t) {
    ReportListRequest q;
    q.user = unpadded(fieldAt(t, 21, 16));
    q.company = unpadded(fieldAt(t, 37, 3));
    q.folderNr = digitsOr(fieldAt(t, 40, 5), -1);
    const std::string_view v = fieldAt(t, 45, 1);
    q.view = v.empty() ? '\0' : v[0];
    q.folderCompany = unpadded(fieldAt(t, 46, 3));
    q.date = std::string(fieldAt(t, 49, 10));
    return q;
}

std::vector<std::string> BrowsePayloads::folderAnswer(char view,
                                                      const std::vector<SimArchive::Entry>& entries,
                                                      std::size_t chunkBytes) {
    std::vector<std::string> records;
    records.reserve(entries.size());
    for (const SimArchive::Entry& e : entries) {
        const SimFolder& f = *e.folder;
        std::string r = zeroFill(static_cast<std::uint64_t>(f.nr), 5);
        if (view == 'D') r += padBytes(e.date, 10);
        r += ServerPayloads::countedText(f.group);
        r += padBytes(cutBytes(utf8ToCp1252(f.id), 6), 6);
        r += ServerPayloads::countedText(f.name);
        // The report count is capped at 99999 so it fits its five digits.
        r += zeroFill(static_cast<std::uint64_t>(std::min<std::int64_t>(e.reports, 99999)), 5);
        r += padBytes(f.company, 3);
        // An empty orientation is sent as "P", and a longer one keeps only its first character.
        r += f.orientation.empty() ? "P" : f.orientation.substr(0, 1);
        records.push_back(std::move(r));
    }
    std::vector<std::string> out =
        chunked("GETFOLDERS", records, chunkBytes, [view](std::size_t b, std::size_t batches, std::size_t n) {
            // Batch 0 always gets "S", even when it is also the last batch, which is why a single
            // chunk needs the trailing empty "E".
            if (b == 0) return std::string("S") + view + zeroFill(n, 3) + std::string(5, ' ');
            return std::string(b + 1 == batches ? "E" : "N") + zeroFill(n, 3);
        });
    // One chunk only: the "S" carries everything and an empty "E" ends the answer.
    if (out.size() == 1) out.push_back(ServerPayloads::answerHead("GETFOLDERS") + "E000");
    return out;
}

std::vector<std::string> BrowsePayloads::reportListAnswer(const std::vector<SimReport>& reports,
                                                          const FolderInformation& info,
                                                          std::size_t chunkBytes) {
    std::vector<std::string> records;
    records.reserve(reports.size());
    for (const SimReport& rep : reports) {
        std::string r = padBytes(rep.reportNr, 10) + padBytes(rep.orderNr, 10);
        r += ServerPayloads::countedText(rep.name);
        // Negative values are clamped to 0 before the unsigned conversion, so they never wrap to
        // huge digit strings.
        r += zeroFill(static_cast<std::uint64_t>(rep.published < 0 ? 0 : rep.published), 10);
        r += rep.converted ? "Y" : "N";
        r += zeroFill(static_cast<std::uint64_t>(rep.pages < 0 ? 0 : rep.pages), 6);
        records.push_back(std::move(r));
    }
    std::vector<std::string> out =
        chunked("GETREPLIST", records, chunkBytes, [](std::size_t b, std::size_t, std::size_t n) {
            // No record chunk is marked "E" here, because the information chunk ends the answer.
            return b == 0 ? "S" + zeroFill(n, 3) + std::string(5, ' ') : "N" + zeroFill(n, 3);
        });
    const auto count = [](std::int64_t v) { return zeroFill(static_cast<std::uint64_t>(v < 0 ? 0 : v), 10); };
    // Three period and unit pairs (3 digits plus 1 letter each) and three 10-digit counts after
    // "I" make 1 + 12 + 30 = 43 characters.
    out.push_back(ServerPayloads::answerHead("GETREPLIST") + "I" +
                  zeroFill(static_cast<std::uint64_t>(info.availablePeriod), 3) + info.availableUnit +
                  zeroFill(static_cast<std::uint64_t>(info.shownPeriod), 3) + info.shownUnit +
                  zeroFill(static_cast<std::uint64_t>(info.archivedPeriod), 3) + info.archivedUnit +
                  count(info.availableCount) + count(info.shownCount) + count(info.archivedCount));
    return out;
}

} // namespace rr::sim
