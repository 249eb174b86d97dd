/*
 * Connects the text table to the real windows and to the two sources of texts, the cached language
 * file and SETCOMPTXT frames. Every path reads the windows afresh into the table, lets the table
 * work out the changes and sends them back through TextWindows; with no windows attached the table
 * is empty and nothing is applied. Company frames are kept so that applyAgain can replay them
 * after the file, with quiet_ holding back the logs already written.
 */
#include "texts/Texts.h"

#include "common/ConfinedFolder.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "core/Registry.h"
#include "net/Frame.h"
#include "texts/CompanyTexts.h"
#include "texts/LanguageText.h"

namespace rr::texts {

Texts::Texts(const core::FeatureContext& context) : ctx_(context) {}

void Texts::attach(core::Registry& registry) {
    registry.command("SETCOMPTXT", [this](std::string_view frame) { setTexts(frame); });
}

void Texts::chooseLanguage(std::string_view code) {
    setInterfaceLanguage(code);
    // The file is loaded again at once, so the lines of the newly chosen language are applied
    // straight away.
    setTextsFromFile();
}

std::string Texts::languageFile() const {
    return languageFileName(ctx_.folders.programBaseName, ctx_.values.textDate());
}

void Texts::readWindows() {
    table_.setWindows(windows_ ? windows_->openWindows() : std::vector<Window>{});
}

void Texts::apply(const std::vector<TextChange>& changes) {
    if (windows_ && !changes.empty()) windows_->apply(changes);
}

void Texts::setTextsFromFile() {
    if (language_.empty() || ctx_.folders.cacheFolder.empty()) return;
    const std::string name = languageFile();
    const ConfinedFolder cache(ctx_.folders.cacheFolder);
    if (!cache.fileSize(name)) return; // no texts of this date (yet): nothing to say
    std::string content;
    if (auto r = cache.readFile(name, content); !r) {
        ctx_.host.exceptLog("language texts: cannot read " + escapeControls(name) + ": " + r.reason);
        return;
    }
    // The windows are read only after the file was read, so a failed read leaves the table as it
    // was; the positions in the changes refer to this read.
    readWindows();
    const AppliedTexts applied = applyLanguageText(content, language_, table_);
    for (const std::string& problem : applied.problems)
        if (!quiet_)
            ctx_.host.exceptLog("language texts " + escapeControls(name) + ", " + problem +
                                ": line passed over");
    apply(applied.changes);
}

void Texts::setTexts(std::string_view frame) {
    RR_TRACE("texts", "setTexts");
    // Only the newest 64 frames are kept: the 65th drops the oldest, so applyAgain replays at most
    // that many, oldest first.
    if (companyTexts_.size() == kKeptCompanyTexts) companyTexts_.erase(companyTexts_.begin());
    companyTexts_.emplace_back(frame);
    applyCompanyTexts(frame);
}

void Texts::applyAgain() {
    // Their problems were logged the first time.
    quiet_ = true;
    setTextsFromFile();
    for (const std::string& frame : companyTexts_)
        applyCompanyTexts(frame);
    quiet_ = false;
}

void Texts::applyCompanyTexts(std::string_view frame) {
    const CompanyTexts message = parseCompanyTexts(net::commandText(frame));
    readWindows();
    // A frame for a window that is not open is still kept in companyTexts_, so a later applyAgain
    // applies it once that window exists.
    const auto window = table_.findWindow(message.window);
    if (!window) return;
    std::vector<TextChange> changes;
    for (const CompanyText& t : message.texts)
        if (auto change = table_.setElementText(*window, t.element, t.index, t.text))
            changes.push_back(std::move(*change));
    if (!message.problem.empty() && !quiet_)
        ctx_.host.exceptLog("SETCOMPTXT for " + escapeControls(message.window) + ": " + message.problem +
                            ": the rest of the message is passed over");
    apply(changes);
}

std::string Texts::currentText(std::string_view window, std::string_view element, std::string_view fallback) {
    readWindows();
    return table_.text(window, element).value_or(std::string(fallback));
}

std::vector<TextRecord> Texts::buildTextList() {
    readWindows();
    return table_.textList();
}

} // namespace rr::texts
