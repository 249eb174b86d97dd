// The blocks of the home page's message box, one per message, in arrival order from top to bottom:
// where each stands, how high it is and what it says. A block is as high as its lines (18 pixels
// each) and starts 10 pixels below the block that reaches lowest; the box grows to hold the lowest
// block. No widgets: the home page places one plain text label per block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rr::messages {

struct MessageBlock {
    std::string id;
    int top = 0;
    int height = 0;
    std::string text; // lines joined with "\r\n"
    std::size_t lineCount = 0;
};

class MessageBoard {
public:
    static constexpr int kLeft = 10;
    static constexpr int kGap = 10;        // above the first block and between blocks
    static constexpr int kLineHeight = 18; // pixels per announced line
    static constexpr int kBoxMargin = 5;   // below the lowest block when the box grows
    static constexpr int kWidthLess = 40;  // a block is this much narrower than the box
    static constexpr int kFontSize = 10;
    // What a server can fill the page with: further blocks and lines are passed over.
    static constexpr std::size_t kMaxBlocks = 500;
    static constexpr std::size_t kMaxLines = 20000; // per block

    void clear() { blocks_.clear(); }
    // A new, empty block of `lines` announced lines at the next top; nullopt when the board is full.
    std::optional<std::size_t> addBlock(std::string id, std::int64_t lines);
    // The block that reaches lowest (largest top + height), or nullopt when there is none.
    std::optional<std::size_t> lowestBlock() const;
    // Appends lines to a block; `announced` more lines make it that much higher (a message that
    // continues in a further chunk stays readable). Returns the lines passed over (block full).
    std::size_t appendLines(std::size_t block, const std::vector<std::string>& lines, std::int64_t announced);

    // 10 below the lowest block, or 10 when there is none.
    int nextTop() const;
    // The height the box needs for its lowest block: its bottom + 5; 0 without blocks.
    int neededHeight() const;
    // The box is as high as the view of it, or higher when the blocks need it.
    int boxHeight(int viewHeight) const;
    static int blockWidth(int boxWidth) { return boxWidth - kWidthLess; }

    const std::vector<MessageBlock>& blocks() const { return blocks_; }

private:
    std::vector<MessageBlock> blocks_;
};

} // namespace rr::messages
