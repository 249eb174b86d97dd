/*
 * Records what the session showed: every login window show is counted, and the header keeps its
 * last panel color, label and label color.
 */
#include "support/SessionViewRecorder.h"

namespace rr::test {

void SessionViewRecorder::showLoginWindow() {
    loginWindowShown = true;
    ++loginWindowShows;
}

void SessionViewRecorder::setHeader(Color panel, std::string_view label, Color labelFont) {
    headerColor = panel;
    headerLabel = label;
    headerLabelColor = labelFont;
}

} // namespace rr::test
