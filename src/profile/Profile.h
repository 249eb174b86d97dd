// The user's profile and preference values as a feature: the profile answer ("PROFILE   ", any
// sub-command) is read and applied (the viewer's and find's colours, the spreadsheet export look,
// the status bar's user panel, the interface language while none is chosen, the e-mail address, the
// start company and the company list's order), and the windows' saves go to the server on the main
// connection. The windows (src/ui/profile) read and change the state here; other features hear
// every change through subscribe.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "profile/Preferences.h"
#include "session/Session.h"
#include "sheet/ExportLook.h"

namespace rr::viewer {
class Viewer;
}
namespace rr::texts {
class Texts;
}

namespace rr::profile {

class Profile final : public core::Feature, public sheet::ExportLook {
public:
    // What the profile changes outside itself; each may be left empty.
    struct Targets {
        viewer::Viewer* viewer = nullptr; // draws with the four colours
        texts::Texts* texts = nullptr;    // takes the first language while it has none
        // The status bar's user panel.
        std::function<void(std::string_view)> userInfo;
    };

    Profile(const core::FeatureContext& context, const session::SessionState& session, Targets targets);

    // core::Feature
    std::string_view name() const override { return "profile"; }
    void attach(core::Registry& registry) override;

    // --- the answer ---
    // The data after the sub-command: fields and values applied, values up to the first that
    // cannot be read (logged).
    void showProfile(std::string_view payload);
    const ProfileFields& fields() const { return fields_; }
    bool answered() const { return answers_ > 0; }
    // How many answers have been applied (the profile window refills when this moves).
    int answerCount() const { return answers_; }

    // --- state other features read ---
    // "send as email" is offered exactly when this is not empty.
    const std::string& mailAddress() const { return fields_.mailAddress; }
    // The start company ("MAINCOMPANY", up to 3 characters, trimmed) and the company list's order.
    std::string startCompany() const;
    bool sortByName() const { return store_.sortByName(); }
    // The last printer chosen for local printing ("LASTLOCPRINTER"), empty when none.
    const std::string& lastLocalPrinter() const { return store_.value(keys::kLastLocalPrinter); }
    const PreferenceStore& preferences() const { return store_; }
    ViewerColors viewerColors() const { return store_.viewerColors(); }
    ExportValues exportValues() const { return store_.exportValues(); }
    // Called after every applied answer, every save of the windows and every change of the start
    // company's offer, in the order of subscription.
    void subscribe(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    // The start-company field of the profile window is offered while the company selector is
    // (master users, users with more than one company); hidden until told.
    bool startCompanyOffered() const { return startCompanyOffered_; }
    void setStartCompanyOffered(bool offered);

    // sheet::ExportLook
    bool titlesShown() const override { return store_.exportValues().titlesShown; }
    bool titlesBold() const override { return store_.exportValues().titlesBold; }
    Color titleColor() const override { return store_.exportValues().titleColor; }

    // --- the windows ---
    // "Lagre" of the profile window: the profile save, and with a start company (the field is
    // shown) a values save of "MAINCOMPANY". Nothing is sent and false is returned when a field
    // does not fit its width (logged). The client's own copy of the fields is not changed.
    bool saveProfile(const ProfileFields& f, std::optional<std::string> startCompany);
    // "Lagre" of the colour window: the viewer draws with them and the four values are saved.
    bool saveColors(const ViewerColors& c);
    // "Lagre" of the spreadsheet-export window.
    bool saveExport(const ExportValues& e);
    // A values save of any values the client knows (also the company list's order); the store
    // takes them. False (logged, nothing sent) when a value does not fit.
    bool saveValues(std::span<const session::PreferenceValue> values);

private:
    void applyValue(const std::string& key, std::string value);
    void applyColors();
    void notify();

    net::CommandSender& sender_;
    core::Host& host_;
    const session::SessionState& session_;
    Targets targets_;
    PreferenceStore store_;
    ProfileFields fields_;
    int answers_ = 0;
    bool startCompanyOffered_ = false;
    std::vector<std::function<void()>> listeners_;
};

} // namespace rr::profile
