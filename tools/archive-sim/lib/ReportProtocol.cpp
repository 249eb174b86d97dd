/*
 * Answers the report requests. handle refuses any request whose length differs from its layout,
 * ignores requests sent before a login, and dispatches by sub-word. Reports are found by order
 * number, checked against the requested company by allowed, and loaded by prepare into a shared
 * Prepared entry. That entry is cached by file path under mutex_ and reloaded when the file's
 * modification time changes. The gzip archive text is built at most once per entry through gzOnce.
 * Reports longer than fileAbovePages pages and converted versions go out as files through
 * sendFile; other pages go out as GETREPORT or GETPAGE chunks.
 */
#include "ReportProtocol.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

#include "ReportPayloads.h"
#include "ServerPayloads.h"
#include "WireText.h"

namespace rr::sim {

namespace {

std::int64_t fileTime(const std::filesystem::path& file) {
    struct stat st {};
    // A file that cannot be stat'ed reports time 0.
    if (::stat(file.c_str(), &st) != 0) return 0;
    // Only whole seconds are kept; this value both stamps the cache entries and feeds the time
    // stamps of REPORTTS.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

// For example, "a;;b" gives "a", "", "b", a trailing separator gives a trailing empty piece, and
// an empty text gives one empty piece. The pieces are views into text, so text must outlive them.
std::vector<std::string_view> splitOn(std::string_view text, char c) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = text.find(c, start);
        out.push_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

bool looksNumeric(std::string_view v) {
    // An empty cell is not numeric. Only the characters are checked, not their order, so "1.2.3"
    // or "-" passes.
    if (v.empty()) return false;
    return std::all_of(v.begin(), v.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-'; });
}

// The digits after the decimal comma (or point) of a number text; 0 without one.
std::size_t decimalsOf(std::string_view v) {
    const std::size_t sep = v.find_last_of(",.");
    // For example, "343,24" gives 2 and "1.234,5" gives 1, because the last separator counts.
    return sep == std::string_view::npos ? 0 : v.size() - sep - 1;
}

// The lines of page n as a page answer serves them: the first page of a marked-up report begins
// with its "<html>" line.
std::vector<ServedLine> servedLines(const SimReportText& text, std::int64_t n) {
    std::vector<ServedLine> lines;
    // The stored "<html>" line carries its carriage control as its first character, which is split
    // off here.
    if (n == 1 && text.markedUp()) {
        const std::string_view html = text.htmlLine();
        lines.push_back({html.front(), html.substr(1)});
    }
    for (const auto& l : text.page(static_cast<std::size_t>(n)))
        lines.push_back({l.carriageControl, text.text(l)});
    return lines;
}

// The converted version of a report from its CSV (UTF-8, ";" between fields, a title line): a
// header record with the column definitions after "defcount:" at 48, and one line per data row
// with six delimited fields before the data.
std::pair<std::string, std::string> convertedText(const std::string& csvUtf8, std::string_view reportNr) {
    std::vector<std::string> rows;
    // The CSV is converted to Windows-1252 first, so widths and title lengths count the bytes the
    // client receives.
    const std::string csv = utf8ToCp1252(csvUtf8);
    for (auto line : splitOn(csv, '\n')) {
        // A CRLF ending loses its carriage return, and empty lines are dropped, so row numbers
        // count only non-empty lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) rows.emplace_back(line);
    }
    std::vector<std::string_view> titles;
    // The first row gives the titles, and the number of titles fixes the columns, at most 100.
    if (!rows.empty()) titles = splitOn(rows.front(), ';');
    std::string defs;
    for (std::size_t col = 0; col < titles.size() && col < 100; ++col) {
        // A column is numeric only when there is at least one data row and each cell looks
        // numeric. A row with fewer cells gives an empty cell, which makes the column
        // alphanumeric.
        bool numeric = rows.size() > 1;
        std::size_t width = titles[col].size();
        std::size_t decimals = 0;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const auto cells = splitOn(rows[r], ';');
            const std::string_view v = col < cells.size() ? cells[col] : std::string_view();
            numeric = numeric && looksNumeric(v);
            // The width is the widest of the title and all the cells; it is capped at 999 when
            // written.
            width = std::max(width, v.size());
            decimals = std::max(decimals, decimalsOf(v));
        }
        const std::string title(titles[col].substr(0, 99));
        // The client reads a numeric field's decimals from the definition, not from the text:
        // "343,24" in a column of 2 decimals is 343.24, in one of 0 it would be 34324.
        defs += numeric ? "N" : "A";
        // For example, a numeric column with 2 decimals, width 8 and the title "Amount" gives
        // "N2008" followed by "06Amount". The title is cut to 99 characters to fit its 2-digit
        // length.
        defs += numeric ? std::to_string(std::min<std::size_t>(decimals, 9)) : "0";
        defs += zeroFill(std::min<std::size_t>(width, 999), 3);
        defs += zeroFill(title.size(), 2) + title;
    }
    // The layout matches headerRecord with '|' and 1 page, so "defcount:" starts at position 48,
    // followed by the 3-digit column count.
    std::string header = padBytes(reportNr, 15) + "PRFX" + "   " + "|" + std::string(16, ' ') +
                         zeroFill(1, 8) +
                         "defcount:" + zeroFill(std::min<std::size_t>(titles.size(), 100), 3) + defs;
    std::string text = header + "\n";
    for (std::size_t r = 1; r < rows.size(); ++r)
        text += zeroFill(r, 8) + "|00001| | | | |" + rows[r] + "\n";
    return {header, text};
}

} // namespace

// One cache entry per report file. modified tells whether the entry is still current, and gz stays
// empty until gzOnce builds it.
struct ReportProtocol::Prepared {
    std::int64_t modified = 0;
    SimReportText text;
    std::string header;
    std::once_flag gzOnce;
    std::string gz;
};

ReportProtocol::ReportProtocol(SimReports reports, ReportSettings settings, Log log)
    : reports_(std::move(reports)), settings_(settings), log_(std::move(log)) {}

ReportProtocol::~ReportProtocol() = default;

bool ReportProtocol::handles(std::string_view sub) {
    return sub == "GETREPORT" || sub == "REPORTTS" || sub == "GETPAGE" || sub == "GETREPCONV";
}

void ReportProtocol::handle(SimConnection& c, const SimFrame& f) {
    // A field that moved (a name sent in UTF-8, a field padded short) shows in the length: refused.
    if (const std::size_t want = ReportPayloads::requestLength(f.sub); want != f.text.size()) {
        log_(c, "request \"" + printable(f.text.substr(0, 20)) + "\" of " + std::to_string(f.text.size()) +
                    " characters, " + std::to_string(want) + " expected: refused");
        c.send(kCodeError, ServerPayloads::refusal("RIRORIDI", kErrBadLength,
                                                   "Request of " + std::to_string(f.text.size()) +
                                                       " characters, " + std::to_string(want) + " expected"));
        return;
    }
    // The length check comes before the login check, so a malformed request is refused even before
    // a login. An empty user counts as not logged in.
    if (c.session().user.empty()) {
        log_(c, "RIRORIDI " + f.sub + " before a login: not answered");
        return;
    }
    if (f.sub == "GETREPORT")
        pages(c, f);
    else if (f.sub == "REPORTTS")
        timestamps(c, f);
    else if (f.sub == "GETPAGE")
        page(c, f);
    else if (f.sub == "GETREPCONV")
        converted(c, f);
}

std::string ReportProtocol::gzip(std::string_view bytes) {
    z_stream z{};
    // Level 6, and a window of 16 + MAX_WBITS, which makes zlib write a gzip wrapper instead of a
    // zlib one.
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound is an upper bound for these settings, so a single Z_FINISH call can complete.
    // The extra 64 bytes leave room for the gzip header and trailer.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // The output is cut to what was written, and the stream is released before any error is
    // thrown.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::shared_ptr<ReportProtocol::Prepared> ReportProtocol::prepare(const SimReportFile& report,
                                                                  std::string& why) {
    // The file is stat'ed outside the lock.
    const std::int64_t modified = fileTime(report.file);
    const std::string key = report.file.string();
    {
        std::lock_guard lock(mutex_);
        const auto it = prepared_.find(key);
        // A cached entry is reused only while the file's modification time is unchanged.
        if (it != prepared_.end() && it->second->modified == modified) return it->second;
    }
    auto p = std::make_shared<Prepared>();
    p->modified = modified;
    // A failed load leaves the cache untouched and returns null, with why explaining the failure.
    if (!SimReportText::load(report.file, p->text, why)) return nullptr;
    // For example, a widest line of 132 characters gives landscape and one of 80 gives portrait.
    const char orientation = p->text.widest() > 100 ? 'L' : 'P';
    p->header = ReportPayloads::headerRecord(report.reportNr, '|', static_cast<std::int64_t>(p->text.pages()),
                                             orientation);
    std::lock_guard lock(mutex_);
    // The load runs outside the lock, so two requests for the same changed file may each load it;
    // the later store wins. Holders of a replaced entry keep it alive through their shared_ptr.
    prepared_[key] = p;
    return p;
}

std::string ReportProtocol::reportFile(std::string_view orderNr) {
    const SimReportFile* r = reports_.find(orderNr);
    std::string why;
    // An unknown order number or a failed load gives an empty string, with nothing logged.
    const auto p = r ? prepare(*r, why) : nullptr;
    if (!p) return {};
    // call_once builds the archive at most once per entry, even with concurrent callers; a
    // reloaded file gets a new entry and a new build.
    std::call_once(p->gzOnce, [&] { p->gz = gzip(p->text.archiveText(p->header)); });
    return p->gz;
}

std::shared_ptr<ReportProtocol::Prepared> ReportProtocol::prepareOrLog(SimConnection& c,
                                                                       const SimReportFile& report) {
    std::string why;
    auto p = prepare(report, why);
    if (!p) log_(c, why);
    return p;
}

const SimReportFile* ReportProtocol::allowed(SimConnection& c, std::string_view orderNr,
                                             std::string_view company) {
    const SimReportFile* r = reports_.find(orderNr);
    if (!r) {
        log_(c, "no report with order number " + printable(orderNr));
        return nullptr;
    }
    // A user sees the reports of the company in use ("*" for all companies).
    if (!company.empty() && company.front() != '*' && company != r->company) {
        log_(c, "report " + r->orderNr + " belongs to company " + r->company + ", not " + printable(company));
        return nullptr;
    }
    return r;
}

void ReportProtocol::pages(SimConnection& c, const SimFrame& f) {
    const ReportPagesRequest req = ReportPayloads::readReportPages(f.text);
    const SimReportFile* r = allowed(c, req.orderNr, req.company);
    const auto p = r ? prepareOrLog(c, *r) : nullptr;
    if (!p) return;
    const auto total = static_cast<std::int64_t>(p->text.pages());
    // A report above the page limit goes out whole as a gzip file, and the requested first page
    // and page count are ignored.
    if (total > settings_.fileAbovePages) {
        std::call_once(p->gzOnce, [&] { p->gz = gzip(p->text.archiveText(p->header)); });
        sendFile(c, "REPORTFILE", *r, p->header, p->gz);
        return;
    }
    // A first page or page count below 1, including the -1 of a field that is not digits, gets no
    // answer.
    if (req.firstPage < 1 || req.pageCount < 1) return;
    // For example, with 10 pages, first page 8 and count 5, last is min(10, 12) = 10, so pages 8
    // to 10 are sent. A first page beyond the total sends nothing.
    const std::int64_t last = std::min(total, req.firstPage + req.pageCount - 1);
    for (std::int64_t n = req.firstPage; n <= last; ++n) {
        std::vector<ServedLine> lines = servedLines(p->text, n);
        // When isFavourite is not set, no page is marked as a favourite.
        const bool favourite = settings_.isFavourite && settings_.isFavourite(c.session().user, r->orderNr);
        for (const auto& chunk : ReportPayloads::pageChunks(total, n, lines, favourite))
            if (!c.send(kCodeCommand, chunk)) return;
    }
}

void ReportProtocol::timestamps(SimConnection& c, const SimFrame& f) {
    const TimestampRequest req = ReportPayloads::readTimestamp(f.text);
    // This request carries no company, so it is answered for any known order number without the
    // company check.
    const SimReportFile* r = reports_.find(req.orderNr);
    if (!r) {
        log_(c, "time stamp asked for the unknown order number " + printable(req.orderNr));
        return;
    }
    const bool converted = !r->converted.empty();
    c.send(kCodeCommand,
           ReportPayloads::timestamp(r->reportNr, r->orderNr, ReportPayloads::localStamp(fileTime(r->file)),
                                     converted ? ReportPayloads::localStamp(fileTime(r->converted)) : "",
                                     converted, req.viewCode, req.row));
}

void ReportProtocol::page(SimConnection& c, const SimFrame& f) {
    const PageRequest req = ReportPayloads::readPage(f.text);
    const SimReportFile* r = allowed(c, req.orderNr, req.company);
    const auto p = r ? prepareOrLog(c, *r) : nullptr;
    if (!p) return;
    std::vector<ServedLine> lines;
    // A page below 1 is answered with no lines and page number 0; for example, -1 from a field
    // that is not digits goes out as 00000000.
    if (req.page >= 1) lines = servedLines(p->text, req.page);
    c.send(kCodeCommand, ReportPayloads::servedPage(std::max<std::int64_t>(req.page, 0), lines));
}

bool ReportProtocol::convertedAsFile(const SimFrame& f) const {
    // Otherwise, only a known report that has a converted file counts as sent as a file.
    if (f.text.size() != ReportPayloads::requestLength("GETREPCONV")) return true; // refused there
    const SimReportFile* r = reports_.find(ReportPayloads::readConverted(f.text).orderNr);
    return r != nullptr && !r->converted.empty();
}

void ReportProtocol::converted(SimConnection& c, const SimFrame& f) {
    const ConvertedRequest req = ReportPayloads::readConverted(f.text);
    const SimReportFile* r = allowed(c, req.orderNr, req.company);
    if (!r) return;
    if (r->converted.empty()) {
        log_(c, "report " + r->orderNr + " has no converted version");
        return;
    }
    // The CSV is read and compressed anew on each request, not cached. A file that cannot be read
    // gives an empty CSV and a header with "defcount:000".
    std::ifstream in(r->converted, std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto [header, text] = convertedText(csv, r->reportNr);
    sendFile(c, "REPCONFILE", *r, header, gzip(text));
}

void ReportProtocol::sendFile(SimConnection& c, std::string_view sub, const SimReportFile& report,
                              const std::string& header, const std::string& gz) {
    const std::string name =
        (sub == "REPORTFILE" ? "rpt" : "conv") + std::string("Archive") + report.orderNr + ".gz";
    // The number in the start chunk is the compressed size in bytes.
    if (!c.send(kCodeCommand, ReportPayloads::fileStart(sub, gz.size(), name, header))) return;
    // A setting of 0 means the largest block the frame allows; larger settings are capped at that
    // size as well.
    const std::size_t block = settings_.fileBlockBytes == 0
                                  ? ReportPayloads::maxFileBlock()
                                  : std::min(settings_.fileBlockBytes, ReportPayloads::maxFileBlock());
    // For example, 150000 bytes in blocks of 63971 go out as 63971, 63971 and 22058 bytes. An
    // empty file sends only the "S" and "E" chunks.
    for (std::size_t at = 0; at < gz.size(); at += block)
        if (!c.send(kCodeCommand, ReportPayloads::fileBlock(sub, std::string_view(gz).substr(at, block))))
            return;
    // The result of the end chunk's send is not checked, so the log line follows even if that send
    // fails. A failure of the start or of any block returns before this point.
    c.send(kCodeCommand, ReportPayloads::fileEnd(sub));
    log_(c, std::string(sub) + " " + name + ": " + std::to_string(gz.size()) + " bytes in " +
                std::to_string((gz.size() + block - 1) / block) + " blocks");
}

} // namespace rr::sim
