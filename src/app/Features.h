// The composition root: every feature of the client, in the order in which it hears the lifecycle
// events. A new feature adds one line here (and, when it has a page, one line in the main window).
#pragma once

#include <filesystem>
#include <functional>

#include "admin/Administration.h"
#include "core/FeatureContext.h"
#include "core/FeatureList.h"
#include "core/OutMessages.h"
#include "core/UpdateSchedule.h"
#include "net/MessageQueue.h"
#include "session/Session.h"
#include "session/TokenStore.h"
#include "update/SelfUpdate.h"

namespace rr::app {

enum class Front;

struct CompositionInputs {
    const core::FeatureContext& context;
    // What only some features get of the client core: the incoming queue and the outgoing-message
    // table of the print client, the update check's timer of the self-update and the session.
    net::TProcessMessagesThread& printFrames;
    core::OutMessages& outMessages;
    core::UpdateSchedule& updateSchedule;
    TokenStore& tokens;
    session::Session::Config session;
    Front front;
    std::filesystem::path printTo;     // --print-to DIR: the file printer backend
    std::string loginUser;             // --login USER (headless): one login with a password asked for
    update::SelfUpdate::Config update; // the self-update (both front ends update themselves)
    admin::AdminSources admin;         // what remote administration reads of the client core
    // Work of the start that need not delay the main window (a look at the printing system): runs
    // once the window is on the screen, at once without a window.
    std::function<void(std::function<void()>)> afterWindowShown = [](std::function<void()> work) { work(); };
};

void addFeatures(core::FeatureList& features, const CompositionInputs& in);

} // namespace rr::app
