// Every frame that the queue hands to the user-interface thread arrives in processNormalMessage:
// it is copied out of its record, the record is freed, and the frame is sorted by reply code. Data
// answers go to the feature that asked for them through the answer routes, server commands through
// the command table, OK and error replies to the handlers registered for the command word they
// repeat. The tables are filled by the features at start-up; the dispatcher knows no payload.
// Everything here runs on the user-interface thread, one frame at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "common/Clock.h"
#include "net/ConnectionLink.h"
#include "net/Liveness.h"
#include "net/MessageQueue.h"

namespace rr::net {

class Dispatcher {
public:
    using AnswerHandler = std::function<void(std::string_view payload)>;
    using CommandHandler = std::function<void(std::string_view frame)>;
    using ReplyHandler = std::function<void(int code, std::string_view commandText)>;

    static constexpr int kMaxErrorReplies = 20;

    // What the dispatcher asks of the connection: the more-than-20-error-replies rule takes the main
    // connection down; log receives a line for the exception log.
    struct Links {
        std::function<bool()> mainConnected;
        std::function<void()> disconnectMain;
        std::function<void(const std::string&)> log;
    };

    Dispatcher(TProcessMessagesThread& queue, ConnectionLink& link, Liveness& liveness, Links links,
               const Clock& clock = SystemClock::instance());

    // Registration. Words are compared trimmed; sub "*" takes every sub-word without a route of its
    // own. A second registration of the same word (and sub-word) is a wiring fault: it throws.
    void registerAnswer(std::string_view word, std::string_view sub, AnswerHandler handler, bool wholeFrame);
    void registerCommand(std::string_view word, std::string_view sub, CommandHandler handler);
    void registerOkReply(std::string_view word, ReplyHandler handler);
    void registerErrorReply(std::string_view word, ReplyHandler handler);

    // The processMessage event. Exceptions from handlers propagate to the caller (after the record
    // has been marked done); the caller hands them to the exception handler.
    void processNormalMessage(int recordNr, std::size_t frameLength);
    // The same for a frame already out of the queue.
    void processFrame(std::string_view frame);

    int errorReplyCount() const { return errorReplyCount_; }
    int incomingCommandCount() const { return incomingCommandCount_; }
    void resetIncomingCommandCount() { incomingCommandCount_ = 0; }

private:
    struct Answer {
        AnswerHandler handler;
        bool wholeFrame = false;
    };
    using Key = std::pair<std::string, std::string>;
    void commandFrame(std::string_view frame, std::string_view text);
    void logLine(const std::string& line) const;

    TProcessMessagesThread& queue_;
    ConnectionLink& link_;
    Liveness& liveness_;
    Links links_;
    const Clock& clock_;
    std::map<Key, Answer> answers_;
    std::map<Key, CommandHandler> commands_;
    std::map<std::string, ReplyHandler> okReplies_;
    std::map<std::string, ReplyHandler> errorReplies_;
    int errorReplyCount_ = 0;
    int incomingCommandCount_ = 0;
};

} // namespace rr::net
