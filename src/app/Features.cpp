#include "app/Features.h"

#include <memory>
#include <optional>

#include "app/ClientCore.h"
#include "app/OneTimeLogin.h"
#include "app/PasswordPrompt.h"
#include "browse/FolderTrees.h"
#include "browse/ReportLists.h"
#include "find/Finder.h"
#include "localprint/LocalPrinting.h"
#include "mail/SendMail.h"
#include "messages/Messages.h"
#include "print/PrintClient.h"
#include "print/qt/PrinterBackendChoice.h"
#include "print/qt/QtPictureSource.h"
#include "search/Favorites.h"
#include "search/ReportSearch.h"
#include "sheet/Spreadsheet.h"
#include "texts/Texts.h"
#include "viewer/Viewer.h"

namespace rr::app {

void addFeatures(core::FeatureList& features, const CompositionInputs& in) {
    const core::FeatureContext& ctx = in.context;
    auto& session =
        features.add(std::make_unique<session::Session>(ctx, in.updateSchedule, in.tokens, in.session));
    // The features that follow read the session through session::SessionState.
    auto printers = print::choosePrinterBackend(ctx.settings, in.printTo, ctx.folders.tempFolder);
    ctx.host.status(printers.statusLine);
    auto& printing = features.add(std::make_unique<print::PrintClient>(
        ctx, print::PrintClient::Links{in.printFrames, in.outMessages},
        [&session] { return session.companyNr(); }, std::move(printers.backend),
        std::make_unique<print::QtPictureSource>()));
    // Remote administration reports the print worker's printers and workers.
    admin::AdminSources adminSources = in.admin;
    adminSources.printers = [&printing] { return printing.backend().printers(); };
    adminSources.printWorkers = [&printing] { return printing.workerNames(); };
    adminSources.lastUpdateCheck = [list = &features]() -> std::optional<TimePoint> {
        const auto* selfUpdate = list->find<update::SelfUpdate>();
        if (!selfUpdate || selfUpdate->lastUpdateCheck() == TimePoint{}) return std::nullopt;
        return selfUpdate->lastUpdateCheck();
    };
    adminSources.updateCheckInterval = [list = &features] {
        const auto* selfUpdate = list->find<update::SelfUpdate>();
        return selfUpdate ? selfUpdate->checkIntervalMs() : 0;
    };
    features.add(std::make_unique<admin::Administration>(ctx, std::move(adminSources)));
    if (in.front == Front::Headless && !in.loginUser.empty()) {
        if (auto password = PasswordPrompt::read("password for " + in.loginUser + ": "))
            features.add(std::make_unique<OneTimeLogin>(session, in.loginUser, std::move(*password)));
        else
            ctx.host.status("--login " + in.loginUser + ": no password given, no login");
    }
    features.add(std::make_unique<update::SelfUpdate>(ctx, in.updateSchedule, in.update));
    if (in.front == Front::Windows) { // the headless client browses and views nothing
        auto& lists = features.add(std::make_unique<browse::ReportLists>(ctx, session));
        features.add(std::make_unique<browse::FolderTrees>(ctx, session, lists));
        auto& viewer = features.add(std::make_unique<viewer::Viewer>(ctx, session));
        // A click in a report list opens the report in the viewer.
        lists.setOpener(&viewer);
        // The spreadsheet page shows the converted reports the viewer opens.
        features.add(std::make_unique<sheet::Spreadsheet>(ctx)).follow(viewer);
        features.add(std::make_unique<find::Finder>(viewer)); // find and marked-up lines in the viewer
        features.add(std::make_unique<localprint::LocalPrinting>(ctx, viewer, session));
        auto& search = features.add(std::make_unique<search::ReportSearch>(ctx, session));
        search.setOpener(&viewer);
        features.add(std::make_unique<search::Favorites>(ctx, session, lists));
        // Window texts and languages; the search's messages are templates of the main window.
        search.setTemplates(&features.add(std::make_unique<texts::Texts>(ctx)));
        features.add(std::make_unique<messages::Messages>(ctx, session)); // the news on the home page
        // The viewed report by e-mail; its address comes from the profile (setMailAddress).
        features.add(std::make_unique<mail::SendMail>(ctx, viewer));
    }
}

} // namespace rr::app
