/*
 * Turns session changes into status lines. User and header lines are printed only when their text
 * changes, and empty error texts are dropped, so repeated calls with the same text print nothing.
 */
#include "app/HeadlessView.h"

namespace rr::app {

void HeadlessView::setUserInfo(std::string_view text) {
    if (text == lastUser_) return;
    lastUser_ = text;
    say(text.empty() ? "session: nobody logged in" : "session: " + std::string(text));
}

void HeadlessView::setErrorMessage(std::string_view text) {
    if (!text.empty()) say("login error: " + std::string(text), LinePriority::Error);
}

void HeadlessView::showLoginWindow() {
    say("session: waiting for a login (no stored session token; log in once with the window)");
}

void HeadlessView::setHeader(Color, std::string_view label, Color) {
    if (label == lastHeader_) return;
    lastHeader_ = label;
    if (!label.empty()) say("session: " + std::string(label));
}

} // namespace rr::app
