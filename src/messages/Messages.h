// The server's news on the home page. After a login (the session asks for the list) and every 10
// minutes while a user is logged in, the client asks for the list of current message identifiers;
// only a list that differs from the last one the messages answer carried fetches the messages. The
// messages answer replaces every block of the message box; it shows the envelope image in the
// header while another page than the home page is active, and showing the home page hides it.
// Blocks stay at logoff; the last list lasts for the run.
#pragma once

#include <string>
#include <string_view>

#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "messages/MessageBoard.h"
#include "messages/MessagesView.h"

namespace rr::session {
class SessionState;
} // namespace rr::session

namespace rr::messages {

class Messages final : public core::Feature {
public:
    static constexpr int kGetMsgInterval = 600000; // getMsgTimer: 10 minutes

    Messages(const core::FeatureContext& context, const session::SessionState& session);

    // The home page; nullptr shows nothing.
    void setView(MessagesView* view) { view_ = view; }

    // core::Feature
    std::string_view name() const override { return "messages"; }
    void attach(core::Registry& registry) override;
    void onStart() override;

    // getMsgTimer: the values and the message list, while a user is logged in.
    void getMsgTimerTimer();
    // "MESSAGES  GETLIST   ": asks for the messages when the list is new and not empty.
    void messageList(std::string_view data);
    // "MESSAGES  GET       ": one chunk of the messages.
    void showMessages(std::string_view data);

    // The home page became the active page (hides the envelope image), or another page did.
    void setHomePageActive(bool active);

    bool homePageActive() const { return homePageActive_; }
    bool messageImageVisible() const { return imageVisible_; }
    const std::string& messageIdList() const { return messageIdList_; }
    const MessageBoard& board() const { return board_; }

private:
    void showImage(bool visible);
    void log(const std::string& line);

    net::CommandSender& sender_;
    core::Host& host_;
    const session::SessionState& session_;
    MessagesView* view_ = nullptr;
    Timer* getMsgTimer_ = nullptr;
    MessageBoard board_;
    std::string messageIdList_;
    bool homePageActive_ = true; // the window opens on the home page
    bool imageVisible_ = false;
};

} // namespace rr::messages
