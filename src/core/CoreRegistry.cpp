/*
 * Forwards each registration to the dispatcher and keeps the feature timers it creates.
 */
#include "core/CoreRegistry.h"

#include <string>

namespace rr::core {

void CoreRegistry::answer(std::string_view word, std::string_view sub, AnswerHandler handler,
                          Payload payload) {
    dispatcher_.registerAnswer(word, sub, std::move(handler), payload == Payload::WholeFrame);
}

void CoreRegistry::command(std::string_view word, CommandHandler handler) {
    // Without a sub-word the command is registered under "*", so it takes every sub-word that has
    // no route of its own.
    dispatcher_.registerCommand(word, "*", std::move(handler));
}

void CoreRegistry::command(std::string_view word, std::string_view sub, CommandHandler handler) {
    dispatcher_.registerCommand(word, sub, std::move(handler));
}

void CoreRegistry::okReply(std::string_view word, ReplyHandler handler) {
    dispatcher_.registerOkReply(word, std::move(handler));
}

void CoreRegistry::errorReply(std::string_view word, ReplyHandler handler) {
    dispatcher_.registerErrorReply(word, std::move(handler));
}

Timer& CoreRegistry::timer(std::string_view name, int intervalMs, std::function<void()> onTick) {
    // Each timer sits in a unique_ptr, so the returned reference stays valid as owned_ grows, for
    // as long as this registry lives.
    owned_.push_back(timers_.create(std::string(name), intervalMs, std::move(onTick)));
    return *owned_.back();
}

void CoreRegistry::stopAllTimers() {
    // Timers are only stopped, not destroyed, so the references the features hold stay usable.
    for (auto& t : owned_)
        t->stop();
}

} // namespace rr::core
