/*
 * Keeps one note per company and order number in a map guarded by one mutex. load fills the map
 * from the data folder's annotations.tsv. After keepIn, the simulator's own tab-separated file
 * also feeds the map, and save rewrites that file on each put or remove. take parses a client's
 * fixed-width save or delete, and answer builds the reply in the same layout: 20 characters of
 * words, company 21-23, order number 24-33, flag 34, blanks 35-39, then colour, left, top, a
 * four-digit text length and the text.
 */
#include "SimNotes.h"

#include <fstream>

#include "SimTsv.h"
#include "common/Files.h"

namespace rr::sim {

namespace {

// Twenty characters. Every answer starts with them; take skips the same 20 characters of a request
// without comparing them.
constexpr std::string_view kAnswerWord = "RIRORIDI  GETANNO   ";

// Line feeds, carriage returns, tabs and backslashes of a text as "\n", "\r", "\t", "\\".
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escape: a backslash and the character after it become one character, with n, r and t
// giving the control characters and anything else giving itself. A backslash that ends the text is
// kept, so unescape(escape(x)) == x.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char n = text[++i];
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
    }
    return out;
}

// True only for exactly n ASCII digits.
bool digits(std::string_view s, std::size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Lower-case hexadecimal letters are refused.
bool hex6(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Four characters: four digits, or a minus sign and three.
bool edge(std::string_view s) {
    return digits(s, 4) || (s.size() == 4 && s[0] == '-' && digits(s.substr(1), 3));
}

// Zero-fills but never cuts: 7 gives "0007", while 12345 stays five characters.
std::string pad4(std::size_t n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

} // namespace

// A missing file means no notes and no problem. When several valid rows share a key, the last one
// wins.
void SimNotes::load(const std::filesystem::path& dataFolder, std::vector<std::string>& problems) {
    const auto file = dataFolder / "annotations.tsv";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    SimTsv t;
    if (!t.read(file)) {
        problems.push_back(file.string() + ": cannot be read");
        return;
    }
    std::lock_guard lock(mutex_);
    for (const auto& row : t.rows()) {
        const std::string company = t.get(row, "company");
        const std::string orderNr = t.get(row, "orderNr");
        SimNote n{t.get(row, "colour"), t.get(row, "left"), t.get(row, "top"), unescape(t.get(row, "text"))};
        if (company.size() != 3 || !digits(orderNr, 10) || !hex6(n.colour) || !edge(n.left) || !edge(n.top) ||
            n.text.size() > 9999) {
            problems.push_back(t.where(row) +
                               "a note needs a company, a 10-digit order number, an upper-case hexadecimal "
                               "colour, 4-character edges and at most 9999 bytes of text; skipped");
            continue;
        }
        notes_[{company, orderNr}] = std::move(n);
    }
}

// file_ is set first so that the closing save rewrites the file with the merged notes, in which
// the file's rows replace loaded notes with the same key. Rows without six fields, a
// three-character company and a ten-digit order number are dropped silently.
bool SimNotes::keepIn(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    file_ = file;
    forEachTabbedLine(file, [this](const std::vector<std::string>& f) {
        if (f.size() != 6 || f[0].size() != 3 || !digits(f[1], 10)) return;
        notes_[{f[0], f[1]}] = SimNote{f[2], f[3], f[4], unescape(f[5])};
    });
    return save();
}

std::optional<SimNote> SimNotes::find(std::string_view company, std::string_view orderNr) const {
    std::lock_guard lock(mutex_);
    const auto it = notes_.find({std::string(company), std::string(orderNr)});
    if (it == notes_.end()) return std::nullopt;
    return it->second;
}

// The map changes even when save fails; its result is not reported.
void SimNotes::put(std::string_view company, std::string_view orderNr, SimNote note) {
    std::lock_guard lock(mutex_);
    notes_[{std::string(company), std::string(orderNr)}] = std::move(note);
    save();
}

void SimNotes::remove(std::string_view company, std::string_view orderNr) {
    std::lock_guard lock(mutex_);
    notes_.erase({std::string(company), std::string(orderNr)});
    save();
}

// The lookup goes through find, which takes the lock. Example: a note with text "Hi" gives 39 + 6
// + 4 + 4 + 4 + 2 = 59 characters with length "0002".
std::string SimNotes::answer(std::string_view company, std::string_view orderNr) const {
    const std::string about = std::string(company) + std::string(orderNr) + "     ";
    const auto note = find(company, orderNr);
    if (!note) return std::string(kAnswerWord) + "N" + about;
    return std::string(kAnswerWord) + "Y" + about + note->colour + note->left + note->top +
           pad4(note->text.size()) + note->text;
}

// The first failed check is returned as text, so only a request that passes every check reaches
// remove or put.
std::string SimNotes::take(std::string_view text) {
    // 1-20 the words, 21-23 company, 24-33 order number, 34 "Y" or "N", 35-39 blanks.
    if (text.size() < 39) return "shorter than 39 characters";
    const std::string company(text.substr(20, 3));
    const std::string orderNr(text.substr(23, 10));
    if (!digits(orderNr, 10)) return "order number \"" + orderNr + "\" is no number";
    if (text.substr(34, 5) != "     ") return "positions 35-39 are not blank";
    const char flag = text[33];
    if (flag == 'N') {
        if (text.size() != 39)
            return "a delete of " + std::to_string(text.size()) + " characters, 39 expected";
        remove(company, orderNr);
        return {};
    }
    if (flag != 'Y') return "position 34 is neither Y nor N";
    // 57 is 39 plus colour 6, left 4, top 4 and length 4.
    if (text.size() < 57) return "a save shorter than 57 characters";
    SimNote n{std::string(text.substr(39, 6)),
              std::string(text.substr(45, 4)),
              std::string(text.substr(49, 4)),
              {}};
    const std::string_view length = text.substr(53, 4);
    if (!hex6(n.colour)) return "colour \"" + n.colour + "\" is not six upper-case hexadecimal digits";
    if (!edge(n.left) || !edge(n.top)) return "edges \"" + n.left + "\", \"" + n.top + "\" do not fit";
    if (!digits(length, 4)) return "text length \"" + std::string(length) + "\" is no number";
    // stoul cannot throw here because length holds four digits. Example: "0002" demands exactly 59
    // characters.
    const std::size_t m = std::stoul(std::string(length));
    if (text.size() != 57 + m)
        return "text of " + std::to_string(text.size() - 57) + " bytes, its length says " + std::to_string(m);
    n.text = std::string(text.substr(57));
    put(company, orderNr, std::move(n));
    return {};
}

// Without keepIn nothing is written, and the call counts as success. Rows go out in key order,
// with their fields in the order keepIn reads them.
bool SimNotes::save() const {
    if (file_.empty()) return true;
    std::string text;
    for (const auto& [key, n] : notes_)
        text += key.first + "\t" + key.second + "\t" + n.colour + "\t" + n.left + "\t" + n.top + "\t" +
                escape(n.text) + "\n";
    // Written beside the file and renamed over it.
    return writeFileAtomic(file_, text, 0600);
}

} // namespace rr::sim
