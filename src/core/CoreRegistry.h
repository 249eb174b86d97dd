// The registry the client core hands to its features: answer routes, commands and replies go into
// the dispatcher's tables, timers are created through the core's timer service and owned here, so
// that the core stops them all when the client ends.
#pragma once

#include <memory>
#include <vector>

#include "core/Registry.h"
#include "net/Dispatcher.h"

namespace rr::core {

class CoreRegistry final : public Registry {
public:
    CoreRegistry(net::Dispatcher& dispatcher, TimerService& timers)
        : dispatcher_(dispatcher), timers_(timers) {}

    void answer(std::string_view word, std::string_view sub, AnswerHandler handler,
                Payload payload = Payload::FromPosition21) override;
    void command(std::string_view word, CommandHandler handler) override;
    void command(std::string_view word, std::string_view sub, CommandHandler handler) override;
    void okReply(std::string_view word, ReplyHandler handler) override;
    void errorReply(std::string_view word, ReplyHandler handler) override;
    Timer& timer(std::string_view name, int intervalMs, std::function<void()> onTick) override;

    void stopAllTimers();

private:
    net::Dispatcher& dispatcher_;
    TimerService& timers_;
    std::vector<std::unique_ptr<Timer>> owned_;
};

} // namespace rr::core
