/*
 * Serves the search and favourites sub-words of "RIRORIDI" for many connections. handle checks the
 * frame length per sub-word, then either keeps favourites in a per-user list of folder indexes or
 * runs search. search filters the archive's reports, sorts the hits, cuts them to the limit and
 * builds the chunks. It sends them at once or parks them in pending_ for deliver. favourites_ and
 * pending_ are shared between connection threads and are only touched under mutex_.
 */
#include "SearchProtocol.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "SearchPayloads.h"
#include "ServerPayloads.h"
#include "SimRequestCheck.h"
#include "WireText.h"

namespace rr::sim {

namespace {

// Windows-1252 letters of the Latin-1 range as UTF-8 (the report files are UTF-8).
std::string latin1ToUtf8(std::string_view t) {
    std::string out;
    for (const char ch : t) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Each byte at or above 0x80 becomes the two-byte UTF-8 form of the code point with
            // the same value. For example, 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Only A-Z are lowered; bytes above 0x7F are left as they are.
std::string lower(std::string_view t) {
    std::string out(t);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// needle (already lower case) in text, without regard to the case of A-Z; an empty needle matches.
bool has(std::string_view text, const std::string& needle) {
    return needle.empty() || lower(text).find(needle) != std::string::npos;
}

} // namespace

SearchProtocol::SearchProtocol(const SimData& data, SearchSettings settings, Log log)
    : data_(data), settings_(settings), log_(std::move(log)) {}

bool SearchProtocol::handles(std::string_view sub) {
    return sub == "SEARCHREP" || sub == "GETFAVLST" || sub == "SETFAV" || sub == "DELFAV";
}

bool SearchProtocol::allowed(const SimSession& s, std::string_view requested,
                             std::string_view company) const {
    const SimUser* u = data_.findUser(s.user);
    // For a user not found in the data, only the session's own company can be browsed. Otherwise
    // the data decides. A requested company of "*" stands for every browsable company.
    const bool browses = u ? data_.browses(*u, company) : company == s.company;
    return (requested == "*" || company == requested) && browses;
}

void SearchProtocol::handle(SimConnection& c, const SimFrame& f) {
    const SimSession s = c.session();
    // Any sub-word other than the first three gets the DELFAV length.
    const std::size_t want = f.sub == "SEARCHREP"   ? SearchPayloads::kSearchLength
                             : f.sub == "GETFAVLST" ? SearchPayloads::kFavoritesLength
                             : f.sub == "SETFAV"    ? SearchPayloads::kAddLength
                                                    : SearchPayloads::kDeleteLength;
    // Returns without answering when servableRequest refuses the frame.
    if (!servableRequest(c, f, s, want, log_)) return;
    if (f.sub == "SEARCHREP") {
        search(c, f, s);
        return;
    }
    const auto& folders = data_.archive.folders();
    if (f.sub == "SETFAV") {
        const std::string orderNr = SearchPayloads::readAddOrderNr(f.text);
        const SimReport* r = data_.archive.findReport(orderNr);
        // A favourite is kept as the folder of the report, so an unknown order number leaves
        // nothing to store.
        if (!r) {
            log_(c, "SETFAV of the unknown report " + printable(orderNr) + " not kept");
            return;
        }
        std::lock_guard lock(mutex_);
        // operator[] creates an empty list for a user who had none. The find keeps each folder in
        // the list only once, in the order first added.
        auto& mine = favourites_[s.user];
        if (std::find(mine.begin(), mine.end(), r->folder) == mine.end()) mine.push_back(r->folder);
        log_(c, "SETFAV folder " + std::to_string(folders[r->folder].nr) + " for " + s.user);
        return;
    }
    if (f.sub == "DELFAV") {
        const std::int64_t nr = SearchPayloads::readDeleteFolderNr(f.text);
        std::lock_guard lock(mutex_);
        auto& mine = favourites_[s.user];
        // Removes every favourite folder whose folder number matches; a number that matches none
        // changes nothing but is still logged.
        std::erase_if(mine, [&](std::size_t i) { return folders[i].nr == nr; });
        log_(c, "DELFAV folder " + std::to_string(nr) + " for " + s.user);
        return;
    }
    // Every sub-word that is not SEARCHREP, SETFAV or DELFAV ends here and is answered as
    // GETFAVLST.
    const auto list = favourites(s.user);
    log_(c, "GETFAVLST for " + s.user + ": " + std::to_string(list.size()) + " favourites");
    for (const std::string& chunk : SearchPayloads::favoritesAnswer(list, settings_.chunkRecords))
        if (!c.send(kCodeCommand, chunk)) return;
}

std::vector<const SimFolder*> SearchProtocol::favourites(std::string_view user) const {
    std::vector<const SimFolder*> out;
    // The folder pointers are taken under the lock and point into the archive's folder list, not
    // into favourites_.
    std::lock_guard lock(mutex_);
    if (const auto it = favourites_.find(user); it != favourites_.end())
        for (std::size_t i : it->second)
            out.push_back(&data_.archive.folders()[i]);
    return out;
}

bool SearchProtocol::isFavourite(std::string_view user, std::string_view orderNr) const {
    const SimReport* r = data_.archive.findReport(orderNr);
    if (!r) return false;
    std::lock_guard lock(mutex_);
    const auto it = favourites_.find(user);
    return it != favourites_.end() &&
           std::find(it->second.begin(), it->second.end(), r->folder) != it->second.end();
}

bool SearchProtocol::contains(const std::filesystem::path& file, const std::string& needle) const {
    if (file.empty()) return false; // a generated report has no text
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // Reads the whole file for every report checked, so the text filter costs one full file read
    // per candidate report.
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return has(content, needle);
}

void SearchProtocol::search(SimConnection& c, const SimFrame& f, const SimSession& s) {
    const SearchRequest q = SearchPayloads::readSearch(f.text);
    const auto& folders = data_.archive.folders();
    // Names are compared in the server character set; the report files are UTF-8.
    const std::string folder = lower(q.folder), report = lower(q.report), desc = lower(q.description),
                      section = lower(q.section), text = lower(latin1ToUtf8(q.text));
    std::vector<SearchHit> hits;
    for (const SimReport& r : data_.archive.reports()) {
        const SimFolder& fo = folders[r.folder];
        if (!allowed(s, q.company, fo.company)) continue;
        if (q.from >= 0 && r.published < q.from) continue;
        if (q.to >= 0 && r.published > q.to) continue;
        // The folder criterion matches when either the folder's name or its id contains it.
        if (!has(utf8ToCp1252(fo.name), folder) && !has(utf8ToCp1252(fo.id), folder)) continue;
        if (!has(utf8ToCp1252(r.name), report) || !has(utf8ToCp1252(r.description), desc) ||
            !has(utf8ToCp1252(r.section), section))
            continue;
        if (!text.empty() && !contains(r.file, text)) continue;
        hits.push_back({&r, &fo});
    }
    // Newest first, as the lists come.
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        return a.report->published > b.report->published;
    });
    std::size_t reducedTo = 0;
    const std::size_t found = hits.size();
    // For example, 600 hits with a limit of 500 keep the 500 newest and set reducedTo to 500; the
    // log then reads "600 reports found, 500 sent". A limit of 0 never cuts.
    if (settings_.resultLimit > 0 && hits.size() > settings_.resultLimit) {
        hits.resize(settings_.resultLimit);
        reducedTo = settings_.resultLimit;
    }
    auto chunks = SearchPayloads::searchAnswer(q.idField, hits, reducedTo, settings_.chunkRecords);
    const std::string what = "SEARCHREP " + printable(unpadded(q.idField)) + ": " + std::to_string(found) +
                             " reports found" + (reducedTo ? ", " + std::to_string(reducedTo) + " sent" : "");
    if (q.mode == 'B') {
        log_(c, what + ", in the background");
        std::lock_guard lock(mutex_);
        // Stores the finished chunks with the connection id and the due time; nothing is sent
        // until deliver runs.
        pending_.push_back({c.id(), Clock::now() + settings_.backgroundDelay, std::move(chunks), what});
        return;
    }
    log_(c, what);
    for (const std::string& chunk : chunks)
        if (!c.send(kCodeCommand, chunk)) return;
}

std::size_t SearchProtocol::pendingBackground() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::size_t SearchProtocol::deliver(const FindConnection& find, bool force) {
    std::vector<Pending> due;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // Due entries are moved out under the lock and sent after it is released, so slow sends do
        // not hold up other threads' searches and favourite calls.
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (force || it->due <= now) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::size_t sent = 0;
    for (const Pending& p : due) {
        const auto c = find(p.connection);
        if (!c || !c->isOpen()) continue; // the client has gone: the result goes nowhere
        log_(*c, p.what + ": background result delivered");
        for (const std::string& chunk : p.chunks)
            if (!c->send(kCodeCommand, chunk)) break;
        // Counted even when a send failed partway through its chunks.
        ++sent;
    }
    return sent;
}

} // namespace rr::sim
