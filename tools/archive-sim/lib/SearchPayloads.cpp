/*
 * Reads the fixed-position fields of search and favourite requests and builds the chunked answers
 * for the search and the favourites list. Requests are cut out of the command text by 1-based
 * position and trimmed. Answers are built in two passes: first each hit or folder becomes one flat
 * record, then batches groups the records and each group gets the sub-word head, a chunk letter
 * and a three-digit record count.
 */
#include "SearchPayloads.h"

#include <algorithm>

#include "ServerPayloads.h"
#include "WireText.h"

namespace rr::sim {

namespace {

// Takes len bytes from position pos and removes the padding with unpadded.
std::string text(std::string_view t, std::size_t pos, std::size_t len) {
    return unpadded(fieldAt(t, pos, len));
}

// Removes leading blanks only; a text of nothing but blanks becomes empty.
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first);
}

// Splits records into chunks of at most n records each; at least one chunk.
std::vector<std::vector<std::string>> batches(const std::vector<std::string>& records, std::size_t n) {
    // The record count goes out as three digits, so a chunk holds at most 999 records; n of 0 is
    // treated as 1.
    n = std::clamp<std::size_t>(n, 1, 999);
    // Starts with one empty chunk, so an empty list still yields one chunk. For example, 450
    // records with n = 200 give chunks of 200, 200 and 50.
    std::vector<std::vector<std::string>> out(1);
    for (const std::string& r : records) {
        if (out.back().size() == n) out.emplace_back();
        out.back().push_back(r);
    }
    return out;
}

} // namespace

SearchRequest SearchPayloads::readSearch(std::string_view t) {
    SearchRequest q;
    q.idField = std::string(fieldAt(t, 21, 10));
    // The first character of the id field is the mode ("N" or "B"); an empty field gives '\0',
    // which SearchProtocol treats as a foreground search.
    q.mode = q.idField.empty() ? '\0' : q.idField[0];
    q.user = unpadded(fieldAt(t, 31, 16));
    q.company = unpadded(fieldAt(t, 47, 3));
    q.folder = trimmed(text(t, 50, 32));
    q.report = trimmed(text(t, 82, 64));
    q.description = trimmed(text(t, 146, 64));
    q.section = trimmed(text(t, 210, 10));
    // A start or end that is not a number becomes -1, which the search reads as "no bound".
    q.from = digitsOr(fieldAt(t, 220, 10), -1);
    q.to = digitsOr(fieldAt(t, 230, 10), -1);
    q.text = trimmed(text(t, 240, 132));
    return q;
}

std::string SearchPayloads::readAddOrderNr(std::string_view t) {
    return std::string(fieldAt(t, 37, 10));
}

std::int64_t SearchPayloads::readDeleteFolderNr(std::string_view t) {
    return digitsOr(fieldAt(t, 37, 5), -1);
}

std::vector<std::string> SearchPayloads::searchAnswer(std::string_view idField,
                                                      const std::vector<SearchHit>& hits,
                                                      std::size_t reducedTo, std::size_t chunkRecords) {
    std::vector<std::string> records;
    for (const SearchHit& h : hits) {
        const SimReport& rep = *h.report;
        const SimFolder& f = *h.folder;
        std::string r = padBytes(rep.orderNr, 10);
        r += ServerPayloads::countedText(f.name);
        r += padBytes(cutBytes(utf8ToCp1252(f.id), 6), 6);
        r += ServerPayloads::countedText(rep.name);
        r += ServerPayloads::countedText(rep.description);
        r += ServerPayloads::countedText(rep.section);
        // A negative publication or page count goes out as zeros instead of a signed number.
        r += zeroFill(static_cast<std::uint64_t>(rep.published < 0 ? 0 : rep.published), 10);
        r += rep.converted ? "Y" : "N";
        r += zeroFill(static_cast<std::uint64_t>(rep.pages < 0 ? 0 : rep.pages), 6);
        // A folder with no orientation is sent as "P"; otherwise only its first character is used.
        r += f.orientation.empty() ? "P" : f.orientation.substr(0, 1);
        records.push_back(std::move(r));
    }
    auto parts = batches(records, chunkRecords);
    // The last chunk is an "E" of its own unless the records need more than one chunk.
    if (parts.size() == 1) parts.emplace_back();
    std::vector<std::string> out;
    for (std::size_t b = 0; b < parts.size(); ++b) {
        const bool first = b == 0;
        const bool last = b + 1 == parts.size();
        std::string t = ServerPayloads::answerHead("SEARCHREP") +
                        (first  ? "S"
                         : last ? "E"
                                : "N") +
                        zeroFill(parts[b].size(), 3);
        if (first) t += padBytes(idField, 10) + std::string(5, ' ');
        for (const std::string& r : parts[b])
            t += r;
        // Only the final "E" chunk carries the reduce message, with the 10-digit limit the result
        // was cut to.
        if (last && reducedTo > 0) t += "MSG001" + padBytes("REDUCE", 10) + zeroFill(reducedTo, 10);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string> SearchPayloads::favoritesAnswer(const std::vector<const SimFolder*>& folders,
                                                         std::size_t chunkRecords) {
    std::vector<std::string> records;
    for (const SimFolder* f : folders) {
        std::string r = zeroFill(static_cast<std::uint64_t>(f->nr), 5);
        r += padBytes(cutBytes(utf8ToCp1252(f->id), 6), 6);
        r += ServerPayloads::countedText(f->name);
        r += f->orientation.empty() ? "P" : f->orientation.substr(0, 1);
        records.push_back(std::move(r));
    }
    const auto parts = batches(records, chunkRecords);
    std::vector<std::string> out;
    for (std::size_t b = 0; b < parts.size(); ++b) {
        // Unlike the search answer, no "E" chunk is ever sent: the first chunk is "S" and every
        // later one is "N". An empty list gives a single "S000" chunk.
        std::string t =
            ServerPayloads::answerHead("GETFAVLST") + (b == 0 ? "S" : "N") + zeroFill(parts[b].size(), 3);
        if (b == 0) t += std::string(5, ' ');
        for (const std::string& r : parts[b])
            t += r;
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace rr::sim
