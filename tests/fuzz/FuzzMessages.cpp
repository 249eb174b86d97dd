// Feeds arbitrary bytes to the readers of the messages answers: the input is split at line feeds
// into chunks, each read as a list answer and as a messages chunk and laid out on a message board
// as the home page does. Any crash, sanitizer report or broken invariant below is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "messages/MessageBoard.h"
#include "messages/MessagesAnswer.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::messages;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    MessageBoard board;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view chunk = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);

        const MessageList list = readMessageList(chunk);
        check(list.problem.empty() || list.idList.empty());
        check(list.idList.size() <= chunk.size());

        const MessageChunk c = readMessageChunk(chunk);
        if (c.ignored) continue;
        if (c.kind == 'P') {
            if (c.problem.empty()) board.clear();
            continue;
        }
        if (!c.headRead) continue;
        check(c.lineCount >= 0 && c.lines.size() <= static_cast<std::size_t>(c.lineCount));
        const auto block = c.kind == 'S' ? board.addBlock(c.id, c.lineCount) : board.lowestBlock();
        if (block) board.appendLines(*block, c.lines, c.kind == 'S' ? 0 : c.lineCount);
        check(board.blocks().size() <= MessageBoard::kMaxBlocks);
    }
    int lastTop = 0;
    for (const MessageBlock& b : board.blocks()) {
        check(b.top >= MessageBoard::kGap && b.top > lastTop && b.height >= 0);
        check(b.lineCount <= MessageBoard::kMaxLines);
        lastTop = b.top;
    }
    check(board.neededHeight() >= 0);
    return 0;
}
