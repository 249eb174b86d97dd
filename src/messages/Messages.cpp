/*
 * Fetches and shows the server's messages. attach registers the list and chunk handlers and the
 * timer, and must run before onStart, which starts that timer. The timer asks for the list. A new,
 * non-empty list asks for the messages, whose chunks then arrive one per answer. A "P" chunk
 * clears the board and records the list, an "S" chunk opens a block, and any other kind appends to
 * the lowest block.
 */
#include "messages/Messages.h"

#include <optional>

#include "common/Text.h"
#include "common/Trace.h"
#include "core/Registry.h"
#include "messages/MessagesAnswer.h"
#include "session/Session.h"
#include "session/SessionRequests.h"

namespace rr::messages {

Messages::Messages(const core::FeatureContext& context, const session::SessionState& session)
    : sender_(context.sender), host_(context.host), session_(session) {}

void Messages::attach(core::Registry& registry) {
    registry.answer("MESSAGES", "GETLIST", [this](std::string_view data) { messageList(data); });
    registry.answer("MESSAGES", "GET", [this](std::string_view data) { showMessages(data); });
    // The registry owns the timer, and onStart dereferences this pointer.
    getMsgTimer_ = &registry.timer("getMsgTimer", kGetMsgInterval, [this] { getMsgTimerTimer(); });
}

void Messages::onStart() {
    getMsgTimer_->start();
}

void Messages::getMsgTimerTimer() {
    const std::string user = trim(session_.loggedInUser());
    // Without a logged-in user, nothing is asked for.
    if (user.empty()) return;
    sender_.sendTcpData(session::valuesRequest());
    sender_.sendTcpData(session::messageListRequest(session_.loggedInUser()));
}

void Messages::messageList(std::string_view data) {
    RR_TRACE("messages", "messageList");
    const MessageList list = readMessageList(data);
    if (!list.problem.empty()) {
        log("message list: " + list.problem + ": passed over");
        return;
    }
    // An empty list fetches nothing even when it differs. The remembered list changes only with a
    // "P" chunk, so a list stays new until the messages arrive.
    if (list.count > 0 && list.idList != messageIdList_)
        sender_.sendTcpData(messagesRequest(session_.loggedInUser()));
}

void Messages::showMessages(std::string_view data) {
    RR_TRACE("messages", "showMessages");
    const MessageChunk chunk = readMessageChunk(data);
    if (chunk.ignored) return;
    if (chunk.kind == 'P') {
        if (!chunk.problem.empty()) {
            log("messages: " + chunk.problem + ": the chunk is passed over");
            return;
        }
        messageIdList_ = chunk.list.idList;
        board_.clear();
        if (view_) view_->blocksCleared();
        // The envelope appears only when the home page is not showing.
        if (!homePageActive_) showImage(true);
        return;
    }
    if (chunk.headRead) {
        std::optional<std::size_t> block;
        if (chunk.kind == 'S') {
            block = board_.addBlock(chunk.id, chunk.lineCount);
            if (!block)
                log("messages: message " + chunk.id + " passed over: the page holds " +
                    std::to_string(MessageBoard::kMaxBlocks) + " messages");
            else if (view_)
                view_->blockAdded(*block);
        } else {
            block = board_.lowestBlock();
            if (!block) log("messages: the continuation of " + chunk.id + " has no message");
        }
        if (block) {
            const std::size_t passedOver =
                board_.appendLines(*block, chunk.lines, chunk.kind == 'S' ? 0 : chunk.lineCount);
            if (passedOver > 0)
                log("messages: " + std::to_string(passedOver) + " lines of " + chunk.id + " passed over");
            if (view_) view_->blockChanged(*block);
        }
    }
    // Lines read before a problem stay on the board.
    if (!chunk.problem.empty()) log("messages: " + chunk.problem + ": the rest of the chunk is passed over");
}

void Messages::setHomePageActive(bool active) {
    homePageActive_ = active;
    // Only hiding happens here. Leaving the home page does not bring the envelope back; the next
    // "P" chunk does.
    if (active) showImage(false);
}

void Messages::showImage(bool visible) {
    imageVisible_ = visible;
    if (view_) view_->setMessageImageVisible(visible);
}

void Messages::log(const std::string& line) {
    // Identifiers and fields come from the server: written visibly, never as control characters.
    host_.exceptLog(escapeControls(line));
}

} // namespace rr::messages
