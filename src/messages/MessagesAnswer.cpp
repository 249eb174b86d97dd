#include "messages/MessagesAnswer.h"

#include <algorithm>

#include "browse/ChunkCursor.h"
#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::messages {

namespace {

constexpr std::size_t kIdWidth = 8;

// Count and identifiers from the start of `data`; the identifiers that are missing at the end are
// simply not there.
MessageList readList(std::string_view data) {
    MessageList list;
    try {
        browse::ChunkCursor c(data);
        list.count = c.number(4);
    } catch (const ConversionError& e) {
        list.problem = std::string("the message count: ") + e.what();
        return list;
    }
    const std::size_t want = 4 + static_cast<std::size_t>(list.count) * kIdWidth;
    list.idList = std::string(data.substr(0, std::min(want, data.size())));
    return list;
}

} // namespace

std::string messagesRequest(std::string_view loggedInUser) {
    return net::CommandBuilder("MESSAGES").sub("GET").text("RIRORIDI", 16).text(loggedInUser, 16).str();
}

MessageList readMessageList(std::string_view data) {
    return readList(data);
}

MessageChunk readMessageChunk(std::string_view data) {
    MessageChunk chunk;
    if (data.empty()) {
        chunk.ignored = true;
        return chunk;
    }
    chunk.kind = data[0];
    if (chunk.kind == 'P') {
        chunk.list = readList(data.substr(1));
        chunk.problem = chunk.list.problem;
        return chunk;
    }
    if (data.size() <= 8) {
        chunk.ignored = true;
        return chunk;
    }
    browse::ChunkCursor c(data);
    try {
        c.skip(1);
        chunk.id = trim(c.take(kIdWidth));
        c.skip(5 + 2); // a field and a number that are not used
        chunk.lineCount = c.number(3);
        chunk.headRead = true;
        for (std::int64_t i = 0; i < chunk.lineCount; ++i) {
            const auto length = static_cast<std::size_t>(c.number(3));
            // A line that runs past the end of the chunk is shown as far as it came.
            const std::string_view text = c.take(std::min(length, c.remaining()));
            chunk.lines.push_back(convertCharset(text, "WIN"));
        }
    } catch (const ConversionError& e) {
        chunk.problem = e.what();
    }
    return chunk;
}

} // namespace rr::messages
