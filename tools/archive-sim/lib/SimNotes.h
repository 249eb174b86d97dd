// The notes on reports the simulator keeps: one per company and order number, with its colour,
// place and text as the client sent them (the text as the client's own bytes, never converted).
// The data folder's annotations.tsv gives the notes a start has (columns company, orderNr, colour,
// left, top, text; "\n" in a text is a line feed); a note saved or deleted by a client changes only
// the simulator's own copy, kept in memory and, when keepIn names one, in a file of its own.
// Thread-safe.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rr::sim {

struct SimNote {
    std::string colour; // six hexadecimal digits, as sent
    std::string left;   // four characters each, as sent ("-012")
    std::string top;
    std::string text;
    bool operator==(const SimNote&) const = default;
};

class SimNotes {
public:
    // The notes of the data folder's annotations.tsv (none when it is missing); a row that cannot be
    // used is skipped and named in problems.
    void load(const std::filesystem::path& dataFolder, std::vector<std::string>& problems);
    // Keeps the notes in file from now on: the notes it holds are read over those of the data folder,
    // and every change writes it anew. False when it cannot be read or written (memory only then).
    bool keepIn(const std::filesystem::path& file);

    std::optional<SimNote> find(std::string_view company, std::string_view orderNr) const;
    void put(std::string_view company, std::string_view orderNr, SimNote note);
    void remove(std::string_view company, std::string_view orderNr);

    // "RIRORIDI  GETANNO   " + company /3 + order number /10: 33 characters.
    static constexpr std::size_t kRequestLength = 33;
    // The answer: "Y" + company /3 + order number /10 + 5 blanks + colour + left + top + text length
    // /4 + text; "N" and the same 18 characters when the report has no note.
    std::string answer(std::string_view company, std::string_view orderNr) const;
    // A save ("Y") or delete ("N") from the client: kept. Empty when it was taken, else what is wrong
    // with it (the note is not changed then).
    std::string take(std::string_view commandText);

private:
    using Key = std::pair<std::string, std::string>;
    bool save() const; // with mutex_ held

    mutable std::mutex mutex_;
    std::map<Key, SimNote> notes_;
    std::filesystem::path file_;
};

} // namespace rr::sim
