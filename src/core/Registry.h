// What a feature registers with the client core. Every handler runs on the user-interface thread;
// an exception that leaves a handler reaches the program's exception handler (logged, restart),
// after the frame's record has been freed.
#pragma once

#include <functional>
#include <string_view>

#include "common/Timers.h"

namespace rr::core {

class Registry {
public:
    // A data answer: the command text from position 21 to the end, or the whole frame (header and
    // reply code included) where the route asks for it.
    using AnswerHandler = std::function<void(std::string_view payload)>;
    // A server command (reply code 099): the whole frame.
    using CommandHandler = std::function<void(std::string_view frame)>;
    // An OK reply (code below 99) or an error reply (above 99): the code and the command text
    // (position 1 = the command word the reply repeats).
    using ReplyHandler = std::function<void(int code, std::string_view commandText)>;

    enum class Payload { FromPosition21, WholeFrame };

    virtual ~Registry() = default;

    // An answer "WORD      SUB       ..." of a service word (RIRORIDI, PROFILE, MESSAGES ...). The
    // words are compared trimmed; sub "*" takes every sub-word that has no route of its own.
    virtual void answer(std::string_view word, std::string_view sub, AnswerHandler handler,
                        Payload payload = Payload::FromPosition21) = 0;
    // A server command by its command word; with a sub-word (positions 11-20, trimmed) for the
    // words that group several commands ("CHECK     ISMASTER  ").
    virtual void command(std::string_view word, CommandHandler handler) = 0;
    virtual void command(std::string_view word, std::string_view sub, CommandHandler handler) = 0;
    // OK and error replies by the command word they repeat (trimmed). An OK reply with code 3 whose
    // positions 1-9 are "AUTOLOGIN" counts as an "AUTOLOGIN" reply.
    virtual void okReply(std::string_view word, ReplyHandler handler) = 0;
    virtual void errorReply(std::string_view word, ReplyHandler handler) = 0;

    // A timer of the feature, created stopped with its interval. The core owns it and stops it when
    // the client ends; the feature starts, stops and re-times it through the reference.
    virtual Timer& timer(std::string_view name, int intervalMs, std::function<void()> onTick) = 0;
};

} // namespace rr::core
