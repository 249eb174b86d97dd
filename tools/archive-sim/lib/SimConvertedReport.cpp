/*
 * Turns a tab-separated table file into the chunks of a converted report and sends them for a
 * GETREPCONV request. chunks reads the header line into one packed column definition string, joins
 * each data line's fields with ";", and cuts the lines into groups of kLinesPerChunk, each line
 * behind its three-digit length. answer checks the session and the order number, picks the table
 * file and sends each chunk as a command frame.
 */
#include "SimConvertedReport.h"

#include <fstream>

#include "ServerPayloads.h"
#include "SimTsv.h"
#include "WireText.h"

namespace rr::sim {

namespace {

// Left-pads with zeros up to width; a longer number comes back whole, e.g. digits(7, 3) is "007"
// but digits(1234, 3) is "1234".
std::string digits(std::size_t value, std::size_t width) {
    std::string s = std::to_string(value);
    return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

} // namespace

std::vector<std::string> SimConvertedReport::chunks(const std::filesystem::path& table,
                                                    std::string& problem) {
    std::ifstream in(table, std::ios::binary);
    if (!in) {
        problem = "no converted table " + table.string();
        return {};
    }
    std::string line;
    std::string definitions;
    std::size_t columns = 0;
    std::vector<std::string> lines;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first line read is the header even when it is empty; every later empty line is
        // skipped.
        if (first) {
            first = false;
            for (const std::string& spec : splitTabs(line)) {
                // type:decimals:width:title
                const auto a = spec.find(':'), b = spec.find(':', a + 1), c = spec.find(':', b + 1);
                // The type must be exactly one character (first colon at index 1) and two more
                // colons must follow; one bad column rejects the whole table.
                if (a != 1 || b == std::string::npos || c == std::string::npos) {
                    problem = table.string() + ": column \"" + spec + "\" is not type:decimals:width:title";
                    return {};
                }
                // The title is cut to 99 bytes after conversion so that its length fits the
                // two-digit field.
                const std::string title = utf8ToCp1252(spec.substr(c + 1)).substr(0, 99);
                const std::string decimals = spec.substr(a + 1, b - a - 1);
                // Each definition is the type, then the first decimals digit and "X" when decimals
                // are set, then a three-digit width, a two-digit title length and the title:
                // "N:2:12:Amount" gives "N2X01206Amount".
                definitions += spec.substr(0, 1);
                if (!decimals.empty() && decimals != "0") definitions += decimals.substr(0, 1) + "X";
                std::size_t width = 0;
                // Non-digits in the width are ignored, and the modulo keeps it below 1000 so it
                // fits three digits.
                for (char ch : spec.substr(b + 1, c - b - 1))
                    if (ch >= '0' && ch <= '9')
                        width = (width * 10 + static_cast<std::size_t>(ch - '0')) % 1000;
                definitions += digits(width, 3) + digits(title.size(), 2) + title;
                ++columns;
            }
            continue;
        }
        if (line.empty()) continue;
        std::string joined;
        const auto fields = splitTabs(line);
        for (std::size_t k = 0; k < fields.size(); ++k)
            joined += (k ? ";" : "") + fields[k];
        // Lines are cut to kMaxLine bytes so that each length fits its three-digit prefix.
        lines.push_back(utf8ToCp1252(joined).substr(0, kMaxLine));
    }
    // No column was read, as with an empty file.
    if (columns == 0) {
        problem = table.string() + " has no columns";
        return {};
    }
    std::vector<std::string> out;
    // The out.empty() test makes the S chunk exist even with no lines, then with a count of 000.
    // With 60 lines the chunks are S with 25, N with 25 and E with 10. When all lines fit in the
    // first chunk, only the S chunk is made.
    for (std::size_t i = 0; i < lines.size() || out.empty(); i += kLinesPerChunk) {
        const std::size_t n = std::min(kLinesPerChunk, lines.size() > i ? lines.size() - i : 0);
        std::string chunk;
        if (out.empty())
            chunk = "S" + digits(lines.size(), 8) + ";" + digits(columns, 3) + definitions;
        else
            chunk = i + n >= lines.size() ? "E" : "N";
        chunk += digits(n, 3);
        for (std::size_t k = i; k < i + n; ++k)
            chunk += digits(lines[k].size(), 3) + lines[k];
        out.push_back(std::move(chunk));
    }
    return out;
}

bool SimConvertedReport::answer(SimConnection& c, const SimFrame& f, const std::filesystem::path& dataFolder,
                                const std::function<void(const std::string&)>& log) {
    if (c.session().user.empty()) {
        log("GETREPCONV before a login not answered");
        return false;
    }
    // The order number is the ten characters at offset 49; a shorter text leaves it empty, so it
    // is rejected.
    const std::string order = f.text.size() >= 59 ? f.text.substr(49, 10) : std::string();
    if (order.size() != 10 || order.find_first_not_of("0123456789") != std::string::npos) {
        log("GETREPCONV without an order number not answered");
        return false;
    }
    std::filesystem::path table = dataFolder / "converted" / (order + ".tsv");
    // Any order without its own file falls back to default.tsv.
    if (!std::filesystem::exists(table)) table = dataFolder / "converted" / "default.tsv";
    std::string problem;
    const auto parts = chunks(table, problem);
    // On success chunks returns at least the S chunk, so an empty result means problem was set.
    if (parts.empty()) {
        log("GETREPCONV for order " + order + " not answered: " + problem);
        return false;
    }
    for (const auto& p : parts)
        c.send(kCodeCommand, "RIRORIDI  GETREPCONV" + p);
    log("GETREPCONV for order " + order + ": " + std::to_string(parts.size()) + " chunks");
    return true;
}

} // namespace rr::sim
