// What the client shows, for a client without windows: state changes become status lines on
// standard error; lamps and panels have nothing to show.
#pragma once

#include <functional>
#include <string>

#include "app/StatusPrinter.h"
#include "core/ClientView.h"
#include "session/SessionView.h"

namespace rr::app {

// Serves both view interfaces through one line sink. Every lamp, panel and control setter does
// nothing, and the login window is never reported as visible.
class HeadlessView final : public core::ClientView, public session::SessionView {
public:
    using LineSink = std::function<void(std::string_view, LinePriority)>;
    // line may be empty; say then drops every line.
    explicit HeadlessView(LineSink line) : line_(std::move(line)) {}

    // core::ClientView
    void setConnectionLamp(Color) override {}
    void setTrafficLamp(Color) override {}
    void setVersionPanel(std::string_view) override {}
    void statusLine(std::string_view line) override { say(line); }
    void warningLine(std::string_view line) override { say(line, LinePriority::Warning); }
    // Notices have no dialog here, so they go out as warning-priority lines.
    void notice(std::string_view text) override { say(text, LinePriority::Warning); }
    void closeForms() override {}

    // session::SessionView
    void setLoginLamp(Color) override {}
    void setUserInfo(std::string_view text) override;
    void setErrorMessage(std::string_view text) override;
    void setHiddenUserId(std::string_view) override {}
    void showLoginWindow() override;
    void closeLoginWindow() override {}
    bool loginWindowVisible() const override { return false; }
    void setLoginWindowError(std::string_view) override {}
    // The caption is only stored and returned, starting from its default; nothing displays it.
    std::string windowCaption() const override { return caption_; }
    void setWindowCaption(std::string_view caption) override { caption_ = caption; }
    void setHeader(Color, std::string_view label, Color) override;
    void enableControls(bool) override {}
    void setLoginControls(const session::LoginControls&) override {}
    void setPassiveSwitchVisible(bool) override {}
    void setPassiveSwitchChecked(bool) override {}
    void setAutologinChecked(bool) override {}
    void relayout() override {}

private:
    void say(std::string_view s, LinePriority priority = LinePriority::Info) {
        if (line_) line_(s, priority);
    }
    LineSink line_;
    std::string caption_ = "riRoridi";
    // The last user and header texts, compared in setUserInfo and setHeader to suppress repeats.
    // Both start empty, so an empty first value prints nothing, not even "nobody logged in".
    std::string lastUser_;
    std::string lastHeader_;
};

} // namespace rr::app
