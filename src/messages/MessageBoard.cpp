/*
 * Places message blocks one under another. Each new block starts below the block that reaches
 * lowest, because appendLines can make any block higher. Heights come from announced line counts
 * and are clamped, so pixel sums stay inside int.
 */
#include "messages/MessageBoard.h"

#include <algorithm>
#include <limits>

namespace rr::messages {

namespace {

// Announced lines as pixels, held within what a widget can be high.
int linesHigh(std::int64_t lines) {
    constexpr std::int64_t kMaxLinesShown = 200000;
    // Negative counts give 0 and counts above 200000 give 200000 lines. 200000 × 18 = 3,600,000
    // pixels fits in int.
    return static_cast<int>(std::clamp<std::int64_t>(lines, 0, kMaxLinesShown)) * MessageBoard::kLineHeight;
}

} // namespace

std::optional<std::size_t> MessageBoard::lowestBlock() const {
    std::optional<std::size_t> lowest;
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        // Summed in 64 bits so the sum cannot overflow int.
        const std::int64_t b = std::int64_t{blocks_[i].top} + blocks_[i].height;
        // Strict ">" makes the earlier block win a tie.
        if (b > bottom) {
            bottom = b;
            lowest = i;
        }
    }
    return lowest;
}

int MessageBoard::nextTop() const {
    const auto lowest = lowestBlock();
    if (!lowest) return kGap;
    // A block at top 10 and 36 high (2 lines) puts the next one at 10 + 36 + 10 = 56.
    return blocks_[*lowest].top + blocks_[*lowest].height + kGap;
}

int MessageBoard::neededHeight() const {
    const auto lowest = lowestBlock();
    return lowest ? blocks_[*lowest].top + blocks_[*lowest].height + kBoxMargin : 0;
}

int MessageBoard::boxHeight(int viewHeight) const {
    return std::max(viewHeight, neededHeight());
}

std::optional<std::size_t> MessageBoard::addBlock(std::string id, std::int64_t lines) {
    if (blocks_.size() >= kMaxBlocks) return std::nullopt;
    MessageBlock b;
    b.id = std::move(id);
    b.top = nextTop();
    b.height = linesHigh(lines);
    blocks_.push_back(std::move(b));
    return blocks_.size() - 1;
}

std::size_t MessageBoard::appendLines(std::size_t block, const std::vector<std::string>& lines,
                                      std::int64_t announced) {
    MessageBlock& b = blocks_.at(block);
    std::size_t passedOver = 0;
    for (const std::string& line : lines) {
        // Lines past 20000 are counted and not stored.
        if (b.lineCount >= kMaxLines) {
            ++passedOver;
            continue;
        }
        if (!b.text.empty()) b.text += "\r\n";
        b.text += line;
        ++b.lineCount;
    }
    // The height grows by the announced lines but stays at most 20000 × 18 = 360000 pixels.
    if (announced > 0) b.height = std::min(b.height + linesHigh(announced), linesHigh(kMaxLines));
    return passedOver;
}

} // namespace rr::messages
