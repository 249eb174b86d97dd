// The chunks of the search answer ("RIRORIDI  SEARCHREP"): "S" first, "E" last, any other letter
// between. The "S" chunk carries the search id as sent; "S" and "E" chunks may end with a message
// ("MSG", count, key word, value). Records go into a report table of the search layout. Safe on any
// byte string: a broken record ends its chunk and the rows read before it stay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browse/ReportTable.h"

namespace rr::search {

class SearchAnswer {
public:
    // The message part of an "S" or "E" chunk.
    struct Message {
        bool present = false;   // the part begins with "MSG" and is whole
        std::int64_t count = 0; // 3 digits
        std::string keyWord;    // 10 characters, trimmed
        std::int64_t value = 0; // 10 digits
    };

    struct Chunk {
        char flag = 0;
        bool start = false;        // an "S" chunk
        bool end = false;          // an "E" chunk
        std::string searchId;      // "S" chunk: the mode letter and the id as sent (10 characters)
        std::size_t announced = 0; // the chunk's record count
        std::size_t stored = 0;    // rows appended
        Message message;
        std::string error; // not empty: the chunk ended early for this reason
        // The message asks the user to know that the result was cut to `value` reports.
        bool reduced() const { return message.present && message.count > 0 && message.keyWord == "REDUCE"; }
    };

    // Reads the flag and, on an "S" chunk, the search id, without touching a table: what the
    // client must decide before it shows the records (empty the grid, ask about a background result).
    static Chunk readHead(std::string_view data);
    // The whole chunk: rows are appended to the table (unpublished).
    static Chunk read(std::string_view data, browse::ReportTable& table);
};

} // namespace rr::search
