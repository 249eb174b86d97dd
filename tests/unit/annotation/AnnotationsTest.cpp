// The note of a report over the real viewer: answers fed through the dispatcher, the save delay on
// the harness's fake clock, what the windows are told recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "annotation/Annotations.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/ReportRequests.h"
#include "support/WireFrames.h"
#include "viewer/Viewer.h"

using namespace rr;
using namespace rr::annotation;
using namespace std::chrono_literals;

namespace {

class RecordingNoteView : public NoteView {
public:
    void setNoteImage(bool hasNote) override { postitok = hasNote; }
    void showNote(int l, int t, Color c, const std::string& txt) override {
        visible = true;
        left = l;
        top = t;
        colour = c;
        text = txt;
        ++shows;
    }
    void setNoteVisible(bool v) override { visible = v; }
    void moveNote(int l, int t) override {
        left = l;
        top = t;
    }
    void setNoteColour(Color c) override { colour = c; }
    void chooseColour(Color current) override {
        choosing = true;
        offered = current;
    }
    void setNoteFull(bool f) override { full = f; }

    bool postitok = false;
    bool visible = false;
    int left = 0, top = 0;
    Color colour = 0;
    std::string text;
    int shows = 0;
    bool choosing = false;
    Color offered = 0;
    bool full = false;
};

std::string annoAnswer(std::string_view rest) {
    return test::serverFrame(99, test::cmd("RIRORIDI", "GETANNO   " + std::string(rest)));
}

// "Y", 18 bytes not read, colour, left, top, length, text.
std::string noteAnswer(std::string_view colour, std::string_view left, std::string_view top,
                       std::string_view text) {
    std::string length = std::to_string(text.size());
    length.insert(0, 4 - length.size(), '0');
    return annoAnswer("Y" + std::string(18, ' ') + std::string(colour) + std::string(left) +
                      std::string(top) + length + std::string(text));
}

class AnnotationsTest : public ::testing::Test {
protected:
    AnnotationsTest() {
        viewer.setView(&viewView);
        viewer.setWaitView(&wait);
        notes.setView(&view);
        h.start();
    }

    void open(const char* orderNr) {
        session::ReportRequest r = test::folderReport(orderNr, 3);
        r.pageCount = "3";
        viewer.openReport(r);
    }
    std::vector<std::string> saves() const { return h.sender.startingWith("RIRORIDI  SETANNO   "); }

    test::FeatureHarness h;
    test::FakeSessionState session;
    viewer::NullViewerView viewView;
    test::RecordingWaitView wait;
    RecordingNoteView view;
    viewer::Viewer& viewer =
        h.add(std::make_unique<viewer::Viewer>(h.context(), session, viewer::Viewer::Config{false}));
    Annotations& notes = h.add(std::make_unique<Annotations>(h.context(), session, viewer));
};

} // namespace

TEST_F(AnnotationsTest, AnswerIsRecordedAndShownAtTheNextShowingOfAViewerPage) {
    open("12345");
    ASSERT_EQ(h.sender.startingWith("RIRORIDI  GETANNO   "),
              std::vector<std::string>{"RIRORIDI  GETANNO   0010000012345"});
    h.feed(noteAnswer("FFFF71", "0040", "0020", "hello"));
    EXPECT_EQ(notes.state(), Annotations::State::Hidden);
    EXPECT_TRUE(view.postitok);
    EXPECT_FALSE(view.visible); // the answer shows nothing by itself

    notes.viewerPageShown();
    EXPECT_EQ(notes.state(), Annotations::State::Shown);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.left, 40);
    EXPECT_EQ(view.top, 20);
    EXPECT_EQ(view.colour, rgb(0xFF, 0xFF, 0x71));
    EXPECT_EQ(view.text, "hello");
    EXPECT_TRUE(saves().empty());

    // Another answer while the page shows: it is recorded and appears at the next showing.
    h.feed(noteAnswer("00FF00", "0100", "0200", "bye"));
    EXPECT_EQ(view.text, "hello");
    notes.viewerPageShown();
    EXPECT_EQ(view.text, "bye");
    EXPECT_EQ(view.left, 100);
    EXPECT_EQ(view.colour, rgb(0, 0xFF, 0));

    // No note: postit, the panel hides; the earlier values stay recorded.
    h.feed(annoAnswer("N"));
    EXPECT_EQ(notes.state(), Annotations::State::None);
    EXPECT_FALSE(view.postitok);
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(notes.text(), "bye");
    notes.viewerPageShown();
    EXPECT_FALSE(view.visible);
}

TEST_F(AnnotationsTest, AnswerWithAFieldThatIsNoNumberIsDroppedAndLogged) {
    open("12345");
    h.feed(annoAnswer("Y" + std::string(18, ' ') + "FFFF71" + "00x0" + "0020" + "0005hello"));
    EXPECT_EQ(notes.state(), Annotations::State::None);
    ASSERT_FALSE(h.host.logged.empty());
    EXPECT_NE(h.host.logged.back().find("left edge"), std::string::npos) << h.host.logged.back();
}

TEST_F(AnnotationsTest, NewNoteIsSentWithItsFirstChangeAndTypingSavesOnce4SecondsAfterTheLast) {
    open("12345");
    h.feed(annoAnswer("N"));
    notes.viewerPageShown();
    notes.postitClick();
    EXPECT_EQ(notes.state(), Annotations::State::Shown);
    EXPECT_TRUE(view.postitok);
    EXPECT_EQ(view.left, 300);
    EXPECT_EQ(view.top, 100);
    EXPECT_EQ(view.colour, rgb(255, 255, 113));
    h.timers.advance(10s);
    EXPECT_TRUE(saves().empty()); // not sent until it changes

    // Three characters a second apart: one save, 4 seconds after the last.
    notes.textChanged("a");
    h.timers.advance(1s);
    notes.textChanged("ab");
    h.timers.advance(1s);
    notes.textChanged("abc");
    h.timers.advance(3999ms);
    EXPECT_TRUE(saves().empty());
    h.timers.advance(1ms);
    EXPECT_EQ(saves(), std::vector<std::string>{"RIRORIDI  SETANNO   0010000012345Y     FFFF7103000100"
                                                "0003abc"});
    EXPECT_EQ(h.sender.keySelectors.back(), "-none-");
    h.timers.advance(10s);
    EXPECT_EQ(saves().size(), 1u);

    // Two lines: one line feed between them, the length counts "ø" as two bytes.
    notes.textChanged("h\xC3\xB8y\nlav");
    h.timers.advance(4s);
    EXPECT_EQ(saves().back(), "RIRORIDI  SETANNO   0010000012345Y     FFFF7103000100"
                              "0008h\xC3\xB8y\nlav");
}

TEST_F(AnnotationsTest, DragMovesTheNoteWithinTheFieldsAndSavesWhenReleased) {
    open("12345");
    h.feed(noteAnswer("FFFF71", "0040", "0020", "hello"));
    notes.viewerPageShown();
    // Dragged 52 pixels to the left: past the grid's left edge.
    notes.dragStart(50, 10);
    notes.dragMove(30, 12);
    notes.dragMove(-2, 15);
    EXPECT_EQ(view.left, -12);
    EXPECT_EQ(view.top, 25);
    EXPECT_TRUE(notes.savePending());
    EXPECT_TRUE(saves().empty());
    notes.dragEnd();
    EXPECT_FALSE(notes.savePending());
    EXPECT_EQ(saves(), std::vector<std::string>{"RIRORIDI  SETANNO   0010000012345Y     FFFF71-0120025"
                                                "0005hello"});

    // Far beyond what the fields hold: the note stops at -999 and 9999.
    notes.dragStart(0, 0);
    notes.dragMove(-5000, 20000);
    notes.dragEnd();
    EXPECT_EQ(notes.left(), -999);
    EXPECT_EQ(notes.top(), 9999);
    EXPECT_EQ(saves().back().substr(45, 8), "-9999999");

    // A click on the strip moves nothing and sends nothing.
    notes.dragStart(5, 5);
    notes.dragEnd();
    EXPECT_EQ(saves().size(), 2u);
}

TEST_F(AnnotationsTest, HideShowDeleteAndTheColourChoice) {
    open("12345");
    h.feed(noteAnswer("FFFF71", "0040", "0020", "hello"));
    notes.viewerPageShown();

    // "X" hides without a message; the image shows it again in its place.
    notes.hideNote();
    EXPECT_EQ(notes.state(), Annotations::State::Hidden);
    EXPECT_FALSE(view.visible);
    notes.viewerPageShown();
    EXPECT_FALSE(view.visible); // hidden stays hidden on the other viewer page
    notes.postitClick();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.left, 40);
    EXPECT_EQ(view.top, 20);
    EXPECT_EQ(view.text, "hello");
    notes.postitClick();
    EXPECT_FALSE(view.visible);
    notes.postitClick();
    EXPECT_TRUE(h.sender.startingWith("RIRORIDI  SETANNO   ").empty());

    // The colour choice, cancelled: a save with the colour unchanged; chosen: the new colour.
    notes.chooseColour();
    EXPECT_TRUE(view.choosing);
    EXPECT_EQ(view.offered, rgb(0xFF, 0xFF, 0x71));
    notes.colourChosen(std::nullopt);
    EXPECT_EQ(saves().back(), "RIRORIDI  SETANNO   0010000012345Y     FFFF7100400020"
                              "0005hello");
    notes.colourChosen(rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(view.colour, rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(saves().back(), "RIRORIDI  SETANNO   0010000012345Y     12345600400020"
                              "0005hello");

    // "delete": the 39-character delete, postit, the panel gone; a waiting save goes with it.
    notes.textChanged("hello!");
    notes.deleteNote();
    EXPECT_EQ(saves().back(), "RIRORIDI  SETANNO   0010000012345N     ");
    EXPECT_EQ(saves().back().size(), 39u);
    EXPECT_EQ(notes.state(), Annotations::State::None);
    EXPECT_FALSE(view.postitok);
    EXPECT_FALSE(view.visible);
    h.timers.advance(5s);
    EXPECT_EQ(saves().back().size(), 39u);
}

TEST_F(AnnotationsTest, SaveWaitingWhenAnotherReportOpensGoesToTheReportItWasTypedFor) {
    open("12345");
    h.feed(noteAnswer("FFFF71", "0040", "0020", "hello"));
    notes.viewerPageShown();
    notes.textChanged("hello world");
    h.timers.advance(2s);
    session.used = "004"; // a company chosen meanwhile does not move the note either
    open("777");
    // Sent at once, with the report and company it belongs to.
    EXPECT_EQ(saves(), std::vector<std::string>{"RIRORIDI  SETANNO   0010000012345Y     FFFF7100400020"
                                                "0011hello world"});
    EXPECT_FALSE(notes.savePending());
    EXPECT_EQ(notes.state(), Annotations::State::None);
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(notes.orderNr(), "0000000777");
    EXPECT_EQ(notes.company(), "004");
    h.timers.advance(10s);
    EXPECT_EQ(saves().size(), 1u);

    // The viewer empties (logoff, company change): a waiting save is sent before the note goes.
    h.feed(annoAnswer("N"));
    notes.viewerPageShown();
    notes.postitClick();
    notes.textChanged("x");
    viewer.clearReports();
    EXPECT_EQ(saves().back(), "RIRORIDI  SETANNO   0040000000777Y     FFFF7103000100"
                              "0001x");
    EXPECT_EQ(notes.state(), Annotations::State::None);
}

TEST_F(AnnotationsTest, TextStopsAtWhatANoteHolds) {
    open("12345");
    h.feed(annoAnswer("N"));
    notes.viewerPageShown();
    notes.postitClick();
    const std::string almost(kMaxNoteBytes - 1, 'a');
    notes.textChanged(almost);
    EXPECT_FALSE(view.full);
    // "ø" (two bytes) does not fit the last byte: the field refuses it and says so.
    notes.textChanged(almost, true);
    EXPECT_TRUE(view.full);
    notes.textChanged(almost + "b");
    EXPECT_TRUE(view.full);
    // Too long a text never goes out: it is cut to what the field holds.
    notes.textChanged(almost + "\xC3\xB8" + "cc");
    EXPECT_TRUE(view.full);
    EXPECT_EQ(notes.text(), almost);
    h.timers.advance(4s);
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves().back().substr(53, 4), "9998");
    EXPECT_EQ(saves().back().size(), 57u + kMaxNoteBytes - 1);
    notes.textChanged("short");
    EXPECT_FALSE(view.full);
}
