// The note of a report, as a feature of the viewer: every report (one order number of one company)
// can carry one note with a text, a colour and a place, kept on the server and shown over the grid
// of the active viewer page. The opening of a report asks for it (the viewer sends the request);
// the answer is recorded here and shown at the next showing of a viewer page. The user creates,
// edits, colours, moves, hides and deletes the note; every change is saved to the server: text and
// place 4 seconds after the last change, a colour choice and the end of a drag at once.
//
// A note is bound to the report it belongs to: a save still waiting when another report opens (or
// the viewer empties) is sent at once, for that report.
//
// User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "annotation/NotePayloads.h"
#include "annotation/NoteView.h"
#include "common/Color.h"
#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "session/Session.h"
#include "viewer/ViewerEvents.h"

namespace rr::annotation {

class Annotations final : public core::Feature {
public:
    static constexpr int kSaveDelayMs = 4000;
    static constexpr int kNewLeft = 300;
    static constexpr int kNewTop = 100;
    static constexpr Color kNoteYellow = rgb(255, 255, 113);

    // none: no note (postit); hidden: a note, its panel hidden; shown: the panel visible.
    enum class State { None, Hidden, Shown };

    Annotations(const core::FeatureContext& context, const session::SessionState& session,
                viewer::ViewerEvents& viewer);

    void setView(NoteView* view) { view_ = view ? view : &nullView_; }

    // core::Feature
    std::string_view name() const override { return "annotations"; }
    void attach(core::Registry& registry) override;
    void onTerminating() override { sendPendingSave(); }

    // "GETANNO   ": records the answer (from position 21); nothing is shown until a viewer page shows.
    void setAnnotation(std::string_view fromPosition21);
    // A viewer page (list or page view) was shown: the images, and the note when it is to be shown.
    void viewerPageShown();

    // --- the user ---
    // postit / postitok: the note shows or hides; without one a new note opens at 300, 100 in
    // light yellow, sent with its first change.
    void postitClick();
    // "X": hides the note; nothing is sent.
    void hideNote();
    // "delete": the note is deleted on the server.
    void deleteNote();
    // The text field's content changed (UTF-8, lines joined by a line feed). inputRefused: the field
    // refused typed or pasted text because the note was full. A text longer than a note holds is cut.
    void textChanged(std::string_view utf8, bool inputRefused = false);
    // The right button on the panel: the colour choice opens.
    void chooseColour();
    // The colour choice ended: the colour chosen, or nothing when cancelled. Saved at once either way.
    void colourChosen(std::optional<Color> colour);
    // A drag with the left or middle button from the strip above the bar: the mouse in the grid's
    // coordinates. The note stays within the edges the message can hold.
    void dragStart(int x, int y);
    void dragMove(int x, int y);
    void dragEnd();
    bool dragging() const { return dragging_; }

    // The save delay ran out (Timer1): the note is sent with its report.
    void saveNote();

    // --- what the view and tests read ---
    State state() const;
    bool exists() const { return exists_; }
    // annotationShown: the note is to be shown when a viewer page shows.
    bool shown() const { return shown_; }
    // What the view was last told: the panel is visible.
    bool panelVisible() const { return panelVisible_; }
    bool full() const { return full_; }
    int left() const { return left_; }
    int top() const { return top_; }
    Color colour() const { return colour_; }
    const std::string& text() const { return text_; }
    bool savePending() const { return saveTimer_ && saveTimer_->isActive(); }
    // The report the note belongs to (company, order number zero-filled to 10); empty: none.
    const std::string& company() const { return report_.company; }
    const std::string& orderNr() const { return report_.orderNr; }

private:
    struct ReportKey {
        std::string company;
        std::string orderNr;
        bool operator==(const ReportKey&) const = default;
    };
    void reportOpening(const viewer::ReportRef& report);
    void viewerCleared();
    void sendPendingSave();
    void restartSaveDelay();
    void stopSaveDelay();
    void forgetNote();
    void showPanel();
    void hidePanel();
    void log(const std::string& line);

    const core::FeatureContext& ctx_;
    const session::SessionState& session_;
    NullNoteView nullView_;
    NoteView* view_ = &nullView_;
    Timer* saveTimer_ = nullptr;

    ReportKey report_;
    bool exists_ = false; // annotationExists
    bool shown_ = false;  // annotationShown
    int left_ = kNewLeft;
    int top_ = kNewTop;
    Color colour_ = kNoteYellow;
    std::string text_;
    bool full_ = false;
    bool panelVisible_ = false;

    bool dragging_ = false;
    bool dragMoved_ = false;
    int anchorX_ = 0;
    int anchorY_ = 0;
};

} // namespace rr::annotation
