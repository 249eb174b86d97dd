/*
 * Keeps the note of the report open in the viewer and drives its view and its saves. Viewer events
 * call reportOpening and viewerCleared, which send a waiting save under the old report before
 * resetting. The GETANNO answer fills the fields through readNoteAnswer, and viewerPageShown puts
 * them on screen. User actions change the fields and either restart the save timer or call
 * saveNote at once, which builds the message with noteSave and passes it to the sender.
 */
#include "annotation/Annotations.h"

#include <algorithm>

#include "core/Registry.h"

namespace rr::annotation {

Annotations::Annotations(const core::FeatureContext& context, const session::SessionState& session,
                         viewer::ViewerEvents& viewer)
    : ctx_(context), session_(session) {
    // The lambda holds this, so the object has to outlive the viewer's delivery of events.
    viewer.subscribe([this](const viewer::ViewerEvent& e) {
        if (const auto* opening = std::get_if<viewer::ReportOpening>(&e))
            reportOpening(opening->report);
        else if (std::holds_alternative<viewer::ViewerCleared>(e))
            viewerCleared();
    });
}

void Annotations::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "GETANNO", [this](std::string_view payload) { setAnnotation(payload); });
    // Until this runs saveTimer_ is null, so savePending is false and starting or stopping the
    // delay does nothing.
    saveTimer_ = &registry.timer("annotationSave", kSaveDelayMs, [this] { saveNote(); });
}

Annotations::State Annotations::state() const {
    if (!exists_) return State::None;
    return panelVisible_ ? State::Shown : State::Hidden;
}

void Annotations::log(const std::string& line) {
    ctx_.host.exceptLog(line);
}

void Annotations::reportOpening(const viewer::ReportRef& report) {
    // The key pairs the company in use with the report's order number, so one order number under
    // two companies counts as two reports.
    ReportKey key{session_.usedCompany(), report.orderNr10};
    // The same report again (its cached copy checked, or clicked once more): its answer follows.
    if (key == report_) return;
    // A change still waiting belongs to the report it was made on, not to the one opening now.
    sendPendingSave();
    forgetNote();
    // report_ is replaced only after the waiting save went out, since saveNote takes company and
    // order number from report_.
    report_ = std::move(key);
}

void Annotations::viewerCleared() {
    sendPendingSave();
    forgetNote();
    report_ = {};
}

void Annotations::forgetNote() {
    // The values of the last note stay recorded; the report has none until its answer says so.
    exists_ = false;
    shown_ = false;
    dragging_ = false;
    hidePanel();
    view_->setNoteImage(false);
    // full_ is reset only when set, so the view hears of it only on a change.
    if (full_) {
        full_ = false;
        view_->setNoteFull(false);
    }
}

void Annotations::showPanel() {
    panelVisible_ = true;
    view_->showNote(left_, top_, colour_, text_);
}

void Annotations::hidePanel() {
    panelVisible_ = false;
    view_->setNoteVisible(false);
}

void Annotations::setAnnotation(std::string_view fromPosition21) {
    // Every answer first clears the note, so an answer with a bad field, or without "Y", leaves
    // the report with none.
    exists_ = false;
    shown_ = false;
    const NoteAnswer a = readNoteAnswer(fromPosition21);
    if (!a.badField.empty()) {
        log("note answer for order " + report_.orderNr + ": the " + a.badField +
            " is no number; the answer is dropped");
    } else if (a.hasNote) {
        exists_ = true;
        shown_ = true;
        left_ = a.left;
        top_ = a.top;
        text_ = a.text;
        colour_ = a.colour;
        if (a.textShort)
            log("note answer for order " + report_.orderNr + ": the text is shorter than its length");
    }
    // The note itself shows at the next showing of a viewer page; the image tells at once whether
    // the report has one, so that a note on the server is not taken for none.
    view_->setNoteImage(exists_);
    if (!exists_ && panelVisible_) hidePanel();
}

void Annotations::viewerPageShown() {
    view_->setNoteImage(exists_);
    // shown_ decides here, so a note hidden with "X" stays hidden on the next page.
    if (exists_ && shown_)
        showPanel();
    else if (panelVisible_)
        hidePanel();
}

void Annotations::postitClick() {
    if (exists_) {
        // Position, text and colour stay.
        if (panelVisible_)
            hidePanel();
        else
            showPanel();
        shown_ = panelVisible_;
        return;
    }
    // A new note, sent with its first change.
    left_ = kNewLeft;
    top_ = kNewTop;
    colour_ = kNoteYellow;
    text_.clear();
    // Nothing is sent yet: exists_ lets text, colour and drag changes through, and the first of
    // them saves.
    exists_ = true;
    shown_ = true;
    showPanel();
    view_->setNoteImage(true);
}

void Annotations::hideNote() {
    dragging_ = false;
    hidePanel();
    shown_ = false;
}

void Annotations::deleteNote() {
    // A waiting save is dropped, so the delete is the only message sent.
    stopSaveDelay();
    dragging_ = false;
    view_->setNoteImage(false);
    exists_ = false;
    text_.clear();
    hidePanel();
    if (report_.orderNr.empty()) {
        log("note deleted without a report: nothing sent");
        return;
    }
    if (const auto message = noteDelete(report_.company, report_.orderNr))
        ctx_.sender.sendTcpData(*message);
    else
        log("note of order " + report_.orderNr + " of company " + report_.company +
            ": the delete does not fit its fields; not sent");
}

void Annotations::textChanged(std::string_view utf8, bool inputRefused) {
    if (!exists_) return;
    const std::string_view fitted = fitBytes(utf8, kMaxNoteBytes);
    // Full when input was refused, when the text was cut, or when it reached the limit; exactly
    // 9999 bytes is kept whole and still counts as full.
    const bool full = inputRefused || fitted.size() < utf8.size() || fitted.size() >= kMaxNoteBytes;
    if (full != full_) {
        full_ = full;
        view_->setNoteFull(full);
    }
    // An unchanged text starts no save.
    if (fitted == text_) return;
    // Stopped and started again, so the 4-second delay counts from the last change.
    stopSaveDelay();
    text_ = std::string(fitted);
    restartSaveDelay();
}

void Annotations::chooseColour() {
    if (!exists_) return;
    dragging_ = false;
    view_->chooseColour(colour_);
}

void Annotations::colourChosen(std::optional<Color> colour) {
    if (!exists_) return;
    if (colour) {
        colour_ = *colour;
        view_->setNoteColour(colour_);
    }
    // Saved also when the choice was cancelled.
    saveNote();
}

void Annotations::dragStart(int x, int y) {
    if (!exists_) return;
    dragging_ = true;
    dragMoved_ = false;
    anchorX_ = x;
    anchorY_ = y;
}

void Annotations::dragMove(int x, int y) {
    if (!dragging_) return;
    // The anchors move with each event, so dx and dy are the step since the last one; with left_
    // at 9990, a step of +20 clamps to 9999.
    const int dx = x - anchorX_;
    const int dy = y - anchorY_;
    anchorX_ = x;
    anchorY_ = y;
    const int left = std::clamp(left_ + dx, kMinEdge, kMaxEdge);
    const int top = std::clamp(top_ + dy, kMinEdge, kMaxEdge);
    if (left == left_ && top == top_) return;
    stopSaveDelay();
    left_ = left;
    top_ = top;
    dragMoved_ = true;
    view_->moveNote(left_, top_);
    restartSaveDelay();
}

void Annotations::dragEnd() {
    if (!dragging_) return;
    dragging_ = false;
    // A click on the strip moves nothing and sends nothing.
    if (dragMoved_) saveNote();
}

void Annotations::saveNote() {
    // Stopping first lets a direct save (a colour choice or the end of a drag) replace the waiting
    // delayed one, since both carry the same current fields.
    stopSaveDelay();
    if (!exists_) return;
    if (report_.orderNr.empty()) {
        log("note changed without a report: nothing sent");
        return;
    }
    const auto message = noteSave(NoteFields{report_.company, report_.orderNr, colour_, left_, top_, text_});
    if (message)
        ctx_.sender.sendTcpData(*message);
    else
        log("note of order " + report_.orderNr + " of company " + report_.company +
            ": the save does not fit its fields; not sent");
}

void Annotations::sendPendingSave() {
    if (savePending()) saveNote();
}

void Annotations::restartSaveDelay() {
    if (saveTimer_) saveTimer_->start();
}

void Annotations::stopSaveDelay() {
    if (saveTimer_) saveTimer_->stop();
}

} // namespace rr::annotation
