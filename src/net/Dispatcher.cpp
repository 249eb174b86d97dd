/*
 * Registration fills four maps keyed by trimmed words, and a duplicate key throws at start-up.
 * processNormalMessage takes the frame out of its queue record, stamps liveness and frees the
 * record, then hands any non-empty frame to processFrame. processFrame routes by reply code: 99 to
 * commandFrame, below 99 to OK handlers, above 99 to error handlers. Error replies are counted
 * across frames, and a command or OK frame resets the count.
 */
#include "net/Dispatcher.h"

#include <algorithm>
#include <stdexcept>

#include "common/Text.h"
#include "common/Trace.h"
#include "net/CommandText.h"
#include "net/Frame.h"
#include "net/SecretWords.h"

namespace rr::net {

namespace {
constexpr const char* kSource = "process-message";

// Registration and lookup both trim, so a word registered as "PING" matches the padded field "PING
// " read from a frame.
std::string key(std::string_view s) {
    return trim(s);
}

// emplace leaves the map unchanged on a duplicate key, so the first handler stays and the throw
// reports the clash.
template <typename Map, typename K, typename V> void addOnce(Map& map, K k, V v, std::string_view what) {
    if (!map.emplace(std::move(k), std::move(v)).second)
        throw std::logic_error("two handlers for the same " + std::string(what));
}
} // namespace

Dispatcher::Dispatcher(TProcessMessagesThread& queue, ConnectionLink& link, Liveness& liveness, Links links,
                       const Clock& clock)
    : queue_(queue), link_(link), liveness_(liveness), links_(std::move(links)), clock_(clock) {}

void Dispatcher::registerAnswer(std::string_view word, std::string_view sub, AnswerHandler handler,
                                bool wholeFrame) {
    addOnce(answers_, Key{key(word), key(sub)}, Answer{std::move(handler), wholeFrame},
            "answer " + key(word) + " " + key(sub));
}

void Dispatcher::registerCommand(std::string_view word, std::string_view sub, CommandHandler handler) {
    addOnce(commands_, Key{key(word), key(sub)}, std::move(handler), "command " + key(word) + " " + key(sub));
}

void Dispatcher::registerOkReply(std::string_view word, ReplyHandler handler) {
    addOnce(okReplies_, key(word), std::move(handler), "OK reply " + key(word));
}

void Dispatcher::registerErrorReply(std::string_view word, ReplyHandler handler) {
    addOnce(errorReplies_, key(word), std::move(handler), "error reply " + key(word));
}

void Dispatcher::logLine(const std::string& line) const {
    if (links_.log) links_.log(line);
}

void Dispatcher::processNormalMessage(int recordNr, std::size_t frameLength) {
    RR_TRACE(kSource, "processMessage");
    liveness_.frameReceived(clock_.now());
    traceRing().insertTrace(__LINE__, kSource, "F",
                            "get Message nr: " + std::to_string(recordNr) +
                                ", len: " + std::to_string(frameLength));
    std::string frame = queue_.takeMessage(recordNr);
    const auto info = queue_.copyRecord(recordNr);
    if (frameLength > 0) {
        traceRing().insertTrace(__LINE__, kSource, "F", "processMessage len:" + std::to_string(frameLength));
        if (frame.empty()) {
            RR_TRACE(kSource, "processMessage no message found");
        } else {
            // Every frame the connection thread accepted is processed whole (up to 64001 bytes).
            if (frame.size() > frameLength) frame.resize(frameLength);
            // A frame that carries a secret shows only header, code and command word in the trace.
            const std::size_t shown = carriesSecret(commandWord(frame)) ? 19 : 20;
            traceRing().insertTrace(__LINE__, kSource, "F",
                                    "processMessage " + frame.substr(0, std::min(shown, frame.size())) + " " +
                                        std::to_string(info ? info->sequence : 0) + " (" +
                                        link_.lastCommand() + ")");
        }
    } else {
        // A zero length discards whatever was taken, so nothing is dispatched.
        frame.clear();
    }
    // markDone runs on every path and before any handler, so a handler that throws cannot leave
    // the record held.
    queue_.markDone(recordNr);
    liveness_.aliveSign(clock_.now());
    if (frame.empty()) return;
    processFrame(frame);
}

void Dispatcher::processFrame(std::string_view frame) {
    const int code = replyCode(frame);
    const std::string_view text = commandText(frame);
    const FieldReader f(text);
    // Code 99 is Command, 3 is Ok, and 100 or 500 is Error. A malformed code reads as 0 and so
    // counts as Ok.
    switch (replyClass(code)) {
    case ReplyClass::Command:
        // Any non-error frame ends a run, so only consecutive error replies count toward the
        // limit.
        errorReplyCount_ = 0;
        ++incomingCommandCount_;
        commandFrame(frame, text);
        break;
    case ReplyClass::Ok: {
        errorReplyCount_ = 0;
        // The reply repeats the request's command word; it is read from the reply rather than from
        // the last command sent, so that a keep-alive sent between request and reply does not lose
        // it. An automatic-login acceptance (code 3) counts as "AUTOLOGIN".
        std::string word = trim(f.raw(1, 10));
        // Only nine bytes are compared, so with code 3 a tenth byte after AUTOLOGIN that trim
        // would keep still maps to "AUTOLOGIN".
        if (code == 3 && f.raw(1, 9) == "AUTOLOGIN") word = "AUTOLOGIN";
        // The word stays in lastCommand only while the handler runs and is cleared afterwards.
        link_.setLastCommand(word);
        if (auto h = okReplies_.find(word); h != okReplies_.end() && h->second) h->second(code, text);
        link_.setLastCommand({});
        break;
    }
    case ReplyClass::Error: {
        ++errorReplyCount_;
        // The 21st error reply in a row with the main connection up disconnects it and is not
        // dispatched. If mainConnected is unset or false, dispatching goes on and the count keeps
        // growing.
        if (errorReplyCount_ > kMaxErrorReplies && links_.mainConnected && links_.mainConnected()) {
            logLine("more than " + std::to_string(kMaxErrorReplies) +
                    " error replies in a row: disconnecting");
            if (links_.disconnectMain) links_.disconnectMain();
            return;
        }
        const std::string word = trim(f.raw(1, 10));
        link_.setLastCommand(word);
        if (auto h = errorReplies_.find(word); h != errorReplies_.end() && h->second) h->second(code, text);
        link_.setLastCommand({});
        break;
    }
    }
}

void Dispatcher::commandFrame(std::string_view frame, std::string_view text) {
    const FieldReader f(text);
    const std::string word = trim(f.raw(1, 10));
    const std::string sub = trim(f.raw(11, 10));
    traceRing().insertTrace(__LINE__, kSource, "F", "process command " + word);

    // Answer routes: the service words carry a sub-word that selects the receiver.
    auto answer = answers_.find({word, sub});
    // "*" is used only when no exact entry exists: an exact entry with an empty handler still
    // blocks the fallback.
    if (answer == answers_.end()) answer = answers_.find({word, "*"});
    if (answer != answers_.end() && answer->second.handler)
        answer->second.handler(answer->second.wholeFrame ? frame : f.rawFrom(21));

    // The answer and command lookups are independent, so a word with both gets both called, answer
    // first.
    auto command = commands_.find({word, sub});
    if (command == commands_.end()) command = commands_.find({word, "*"});
    if (command != commands_.end() && command->second) command->second(frame);
    traceRing().insertTrace(__LINE__, kSource, "F", "process command " + word + " done");
}

} // namespace rr::net
