/*
 * Registers for every PROFILE answer, whatever its sub-command, and applies it. The fields replace
 * the held copy, typeS values go into the PreferenceStore, colours go to the viewer, the user
 * panel is updated and listeners are told. The save methods build their requests first and send
 * nothing when one does not fit. saveValues updates the store and the viewer before sending, so
 * the client draws with what it saved without waiting for an answer. Listeners run after each
 * applied answer, each values save that goes out and each change of the start-company offer.
 */
#include "profile/Profile.h"

#include "common/Text.h"
#include "core/Registry.h"
#include "texts/Texts.h"
#include "viewer/Viewer.h"

namespace rr::profile {

Profile::Profile(const core::FeatureContext& context, const session::SessionState& session, Targets targets)
    : sender_(context.sender), host_(context.host), session_(session), targets_(std::move(targets)) {}

void Profile::attach(core::Registry& registry) {
    // Whatever the sub-command (GET, SET ...), the answer carries the whole profile.
    registry.answer("PROFILE", "*", [this](std::string_view payload) { showProfile(payload); });
}

void Profile::showProfile(std::string_view payload) {
    // The fields are taken even when reading the values stopped early, and the answer count moves
    // before the values are applied and listeners run.
    ProfileAnswer a = readProfileAnswer(payload);
    fields_ = std::move(a.fields);
    ++answers_;

    // The first language is the interface language while the user has chosen none.
    if (targets_.texts && targets_.texts->interfaceLanguage().empty() && !fields_.language.empty()) {
        targets_.texts->setInterfaceLanguage(fields_.language);
        targets_.texts->setTextsFromFile();
    }
    // Values are applied in answer order, so of two records with the same key the later one wins.
    // Records of other types and unknown keys change nothing.
    for (ProfileAnswer::Value& v : a.values)
        if (v.typeS) applyValue(v.key, std::move(v.value));
    // The error is logged after the values before it were applied, so a broken record loses only
    // itself and those behind it.
    if (!a.error.empty())
        host_.exceptLog("profile answer: " + a.error + "; the values after it are not applied");
    // Runs even when the answer had no colour records, so the viewer always gets the store's
    // current colours, defaults included.
    applyColors();
    // For example, first name "A", surname "B", user "ab", company "C" and number "7" give "A B
    // (ab), C (7)".
    if (targets_.userInfo)
        targets_.userInfo(fields_.firstName + " " + fields_.surname + " (" + session_.loggedInUser() + "), " +
                          fields_.companyName + " (" + fields_.companyNr + ")");
    notify();
}

void Profile::applyValue(const std::string& key, std::string value) {
    store_.set(key, std::move(value)); // an unknown key is passed over
}

void Profile::applyColors() {
    if (!targets_.viewer) return;
    const ViewerColors c = store_.viewerColors();
    targets_.viewer->setColors(c.found, c.foundFrame, c.selected, c.line);
}

std::string Profile::startCompany() const {
    return trim(store_.value(keys::kMainCompany));
}

// Listeners are told only when the offer changes; setting the same value twice notifies once.
void Profile::setStartCompanyOffered(bool offered) {
    if (offered == startCompanyOffered_) return;
    startCompanyOffered_ = offered;
    notify();
}

void Profile::notify() {
    for (const auto& l : listeners_)
        l();
}

// Both width checks come before anything is sent, so a start company of "1234" stops the profile
// save as well. The start company is measured in server bytes, so "ÆØÅ" fits the 3.
bool Profile::saveProfile(const ProfileFields& f, std::optional<std::string> startCompany) {
    std::string tooLong;
    const std::string save = profileSaveRequest(session_.loggedInUser(), f, &tooLong);
    if (save.empty()) {
        host_.exceptLog("profile not saved: the " + tooLong + " is longer than the server keeps");
        return false;
    }
    if (startCompany && serverBytes(*startCompany) > kStartCompanyWidth) {
        host_.exceptLog("profile not saved: the start company \"" + *startCompany + "\" is longer than 3");
        return false;
    }
    // The profile save goes straight on the main connection; the server's copy is the one that
    // changes, the client's fields stay until the next answer.
    sender_.sendTcpData(save, "-none-");
    if (startCompany) {
        // The value is padded to the 3-byte width before saving; startCompany() trims it again
        // when read.
        const std::string padded = padText(*startCompany, static_cast<int>(kStartCompanyWidth));
        const session::PreferenceValue v{keys::kMainCompany, padded};
        return saveValues(std::span(&v, 1));
    }
    return true;
}

// The hex texts are kept in named locals that live until saveValues returns.
bool Profile::saveColors(const ViewerColors& c) {
    const std::string found = colorToHex(c.found), frame = colorToHex(c.foundFrame),
                      selected = colorToHex(c.selected), line = colorToHex(c.line);
    const session::PreferenceValue values[] = {{keys::kColorFind, found},
                                               {keys::kColorFindFrame, frame},
                                               {keys::kColorSelect, selected},
                                               {keys::kColorLine, line}};
    return saveValues(values);
}

bool Profile::saveExport(const ExportValues& e) {
    const std::string color = colorToHex(e.titleColor);
    const session::PreferenceValue values[] = {{keys::kExcelTitleShow, e.titlesShown ? "Y" : "N"},
                                               {keys::kExcelTitleBold, e.titlesBold ? "Y" : "N"},
                                               {keys::kExcelTitleColor, color}};
    return saveValues(values);
}

// The request is built before anything changes, so a value that does not fit leaves the store, the
// viewer and the server as they were. After that the store takes every value (set passes over
// unknown keys), the viewer gets the colours, the request is sent and listeners run last.
bool Profile::saveValues(std::span<const session::PreferenceValue> values) {
    const std::string save = session::valuesSaveRequest(session_.loggedInUser(), values);
    if (save.empty()) {
        host_.exceptLog("preference values not saved: a key or value is longer than the server keeps");
        return false;
    }
    for (const session::PreferenceValue& v : values)
        store_.set(v.key, std::string(v.value));
    applyColors();
    sender_.sendTcpData(save, "-none-");
    notify();
    return true;
}

} // namespace rr::profile
