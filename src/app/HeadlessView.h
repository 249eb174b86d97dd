// What the session shows, for a client without windows: state changes become status lines.
#pragma once

#include <functional>
#include <string>

#include "browse/SessionView.h"

namespace rr::app {

class HeadlessView final : public browse::SessionView {
public:
    explicit HeadlessView(std::function<void(const std::string&)> line) : line_(std::move(line)) {}

    void setLoginLamp(Color) override {}
    void setUserInfo(std::string_view text) override;
    void setErrorMessage(std::string_view text) override;
    void setHiddenUserId(std::string_view) override {}
    void showLoginWindow() override;
    void closeLoginWindow() override {}
    bool loginWindowVisible() const override { return false; }
    void setLoginWindowError(std::string_view) override {}
    std::string windowCaption() const override { return caption_; }
    void setWindowCaption(std::string_view caption) override { caption_ = caption; }
    void setHeader(Color, std::string_view label, Color) override;
    void enableControls(bool) override {}
    void setLoginControls(const browse::LoginControls&) override {}
    void setCompanyLabelVisible(bool) override {}
    void setPassiveSwitchVisible(bool) override {}
    void setPassiveSwitchChecked(bool) override {}
    void clearCompanySelector() override {}
    void setAutologinChecked(bool) override {}
    void relayout() override {}

private:
    void say(const std::string& s) {
        if (line_) line_(s);
    }
    std::function<void(const std::string&)> line_;
    std::string caption_ = "riRoridi";
    std::string lastUser_;
    std::string lastHeader_;
};

} // namespace rr::app
