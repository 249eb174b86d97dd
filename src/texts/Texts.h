// Window texts and languages: the interface language (chosen with the flag images; empty until
// then, and while it is empty the language texts apply nothing), the language text file of the
// current text date applied after a login and at every choice of language, and the server's
// company texts ("SETCOMPTXT") for one window. Texts replaced stay until the next replacement;
// nothing restores the design texts. The windows themselves are behind TextWindows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/TemplateTexts.h"
#include "texts/TextTable.h"
#include "texts/TextWindows.h"

namespace rr::texts {

class Texts final : public core::Feature, public core::TemplateTexts {
public:
    explicit Texts(const core::FeatureContext& context);

    // The program's windows; nullptr: none (texts go nowhere).
    void setWindows(TextWindows* windows) { windows_ = windows; }

    // core::Feature
    std::string_view name() const override { return "texts"; }
    void attach(core::Registry& registry) override;
    void onLoggedIn() override { setTextsFromFile(); }

    // "NO", "EN" or "DE"; empty at start.
    const std::string& interfaceLanguage() const { return language_; }
    void setInterfaceLanguage(std::string_view code) { language_ = std::string(code); }
    // A flag image: the interface language, then the language texts.
    void chooseLanguage(std::string_view code);

    // The language text file of the current text date, in the cache folder.
    std::string languageFile() const;
    // Loads the language text file and applies the lines of the interface language. A missing
    // file is passed over silently; a line whose index is no number is logged and passed over.
    void setTextsFromFile();
    // "SETCOMPTXT" (the whole frame): the texts for the window it names, when that window is open.
    // A number field that is no number ends the message there (logged); texts applied stay.
    void setTexts(std::string_view frame);
    // A window or page made after texts were applied: the language texts and the company texts
    // received so far are applied again (the windows decide which of their elements take them).
    void applyAgain();

    // The current text of an element of an open window (a template label), or `fallback`.
    std::string currentText(std::string_view window, std::string_view element, std::string_view fallback);
    // core::TemplateTexts
    std::string templateText(std::string_view window, std::string_view label,
                             std::string_view designText) override {
        return currentText(window, label, designText);
    }
    // The maintenance list of every replaceable text of the open windows, rebuilt for every use.
    std::vector<TextRecord> buildTextList();

private:
    void readWindows();
    void applyCompanyTexts(std::string_view frame);
    void apply(const std::vector<TextChange>& changes);

    const core::FeatureContext& ctx_;
    TextWindows* windows_ = nullptr;
    TextTable table_;
    std::string language_;
    // The company texts received since the start, oldest first (the last kKeptCompanyTexts).
    std::vector<std::string> companyTexts_;
    static constexpr std::size_t kKeptCompanyTexts = 64;
    bool quiet_ = false; // applying again: nothing new to log
};

} // namespace rr::texts
