// The note of a report with the real windows against the simulator: a note is created, typed,
// saved, coloured, dragged past the grid's edge and deleted, and the simulator receives exactly
// those bytes in that order; a note the simulator keeps is shown at its place when its report opens.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "annotation/Annotations.h"
#include "support/WindowSim.h"
#include "ui/ClickableLabel.h"
#include "ui/annotation/NotePage.h"
#include "ui/annotation/NotePanel.h"
#include "ui/viewer/ReportGrid.h"
#include "viewer/Viewer.h"

using namespace rr;
using test::waitFor;

namespace {

class NoteSim : public test::WindowSimTest {
protected:
    void SetUp() override {
        startSim();
        ASSERT_NE(client_, nullptr);
        client().form().pageHost().page("tsViewer"); // the viewer's pages, as a report opened would
        page_ = client().form().findChild<ui::NotePage*>("notePage");
        ASSERT_NE(page_, nullptr);
    }

    annotation::Annotations& notes() { return client().feature<annotation::Annotations>(); }
    ui::NotePanel* panel() { return page_->panel(); }
    QTabWidget* tabs() { return child<QTabWidget>("PageControl1"); }

    // The first row of the report lists that names the file, as a click in the list hands it over.
    session::ReportRequest rowOf(std::string_view fileName) {
        session::ReportRequest r;
        const sim::SimReport* listed = nullptr;
        for (const auto& report : sim().data().archive.reports())
            if (report.file.filename() == fileName) {
                listed = &report;
                break;
            }
        EXPECT_NE(listed, nullptr) << fileName;
        r.page = "tsFolderView";
        r.viewCode = "FV";
        r.row = 1;
        if (listed) {
            r.reportNr = listed->reportNr;
            r.orderNr = listed->orderNr;
        }
        r.reportName = std::string(fileName);
        r.listedPageCount = 5;
        r.pageCount = "5";
        r.taskName = "FIN";
        r.orientation = "P";
        r.company = "001";
        return r;
    }

    // Opens the report as a list click does (from the folder page) and waits until the list view
    // shows it and its note answer is in.
    void open(const session::ReportRequest& row) {
        tabs()->setCurrentWidget(child<QWidget>("tsFolderView"));
        const std::size_t answers = sent("GETANNO");
        client().feature<viewer::Viewer>().openReport(row);
        ASSERT_TRUE(waitFor([&] { return sent("GETANNO") > answers; }));
        ASSERT_TRUE(waitFor([&] { return tabs()->currentWidget() == child<QWidget>("tsViewer"); }));
    }

    std::size_t sent(std::string_view sub) const {
        std::size_t n = 0;
        for (const auto& f : sim_->frames())
            if (f.direction == sim::SimDirection::Sent && f.word == "RIRORIDI" && f.sub == sub) ++n;
        return n;
    }
    std::vector<std::string> saves() const {
        std::vector<std::string> out;
        for (const auto& f : sim_->received())
            if (f.word == "RIRORIDI" && f.sub == "SETANNO") out.push_back(f.text);
        return out;
    }

    ui::NotePage* page_ = nullptr;
};

} // namespace

TEST_F(NoteSim, NoteIsCreatedTypedDraggedDeletedAndShownAgainAtItsPlace) {
    const session::ReportRequest daily = rowOf("daily-sales.txt");
    const std::string order = daily.orderNr;
    ASSERT_FALSE(sim().notes().find("001", order));
    open(daily);
    auto* postit = child<ui::ClickableLabel>("postit");
    auto* postitok = child<ui::ClickableLabel>("postitok");
    ASSERT_TRUE(waitFor([&] { return postit->isVisible(); }));
    EXPECT_FALSE(postitok->isVisible());

    // A new note at 300, 100 in the list view's grid; nothing is sent until it changes.
    QTest::mouseClick(postit, Qt::LeftButton);
    auto* sgList = child<ui::ReportGrid>("sgList");
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->parentWidget(), sgList->viewport());
    EXPECT_EQ(panel()->pos(), QPoint(300, 100));
    EXPECT_TRUE(postitok->isVisible());
    EXPECT_FALSE(postit->isVisible());
    EXPECT_EQ(panel()->noteColour(), QColor(255, 255, 113));

    // Typed: two lines and a letter of two bytes. The 4-second delay runs on the fake clock in the
    // feature's own tests; here the delay's end is called once the save waits.
    QPlainTextEdit* memo = panel()->memo();
    memo->setFocus();
    QTest::keyClicks(memo, "Hei");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QString::fromUtf8("s\xC3\xB8n"));
    EXPECT_TRUE(saves().empty());
    ASSERT_TRUE(notes().savePending());
    notes().saveNote();
    const std::string prefix = "RIRORIDI  SETANNO   001" + order;
    const std::string text = "Hei\ns\xC3\xB8n";
    std::vector<std::string> expected = {prefix + "Y     FFFF71" + "03000100" + "0008" + text};
    ASSERT_TRUE(waitFor([&] { return saves().size() == 1; }));

    // The right button: the colour choice; cancelled, the note is saved as it is.
    QTest::mouseClick(panel(), Qt::RightButton, {}, QPoint(150, 10));
    ASSERT_NE(page_->colourDialog(), nullptr);
    ASSERT_TRUE(waitFor([&] { return page_->colourDialog()->isVisible(); }));
    page_->colourDialog()->reject();
    expected.push_back(expected.back());
    ASSERT_TRUE(waitFor([&] { return saves().size() == 2; }));

    // Dragged by the strip above the bar, 312 pixels to the left and 5 down: past the grid's edge.
    QTest::mousePress(panel(), Qt::LeftButton, {}, QPoint(120, 10));
    QTest::mouseMove(panel(), QPoint(120 - 312, 15));
    EXPECT_EQ(panel()->pos(), QPoint(-12, 105));
    QTest::mouseRelease(panel(), Qt::LeftButton, {}, QPoint(120, 15));
    expected.push_back(prefix + "Y     FFFF71" + "-0120105" + "0008" + text);
    ASSERT_TRUE(waitFor([&] { return saves().size() == 3; }));

    // "delete": the 39-character delete; postit again.
    QTest::mouseClick(panel()->deleteButton(), Qt::LeftButton);
    expected.push_back(prefix + "N     ");
    ASSERT_TRUE(waitFor([&] { return saves().size() == 4; }));
    EXPECT_EQ(saves(), expected);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(postit->isVisible());
    EXPECT_FALSE(sim().notes().find("001", order));

    // A note kept by the simulator: the demo's general ledger carries one, shown where it was put.
    const session::ReportRequest ledger = rowOf("general-ledger-2024-04.txt");
    const auto demoNote = sim().notes().find("001", ledger.orderNr);
    ASSERT_TRUE(demoNote);
    open(ledger);
    ASSERT_TRUE(waitFor([&] { return panel()->isVisible(); }));
    EXPECT_TRUE(postitok->isVisible());
    EXPECT_EQ(panel()->pos(), QPoint(420, 60));
    EXPECT_EQ(memo->toPlainText().toStdString(), demoNote->text);

    // A note saved on the daily report shows again at its place when that report opens again.
    open(daily);
    ASSERT_TRUE(waitFor([&] { return postit->isVisible(); }));
    EXPECT_FALSE(panel()->isVisible());
    QTest::mouseClick(postit, Qt::LeftButton);
    QTest::keyClicks(memo, "x");
    QTest::mousePress(panel(), Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(panel(), QPoint(150, 40));
    QTest::mouseRelease(panel(), Qt::LeftButton, {}, QPoint(150, 40));
    ASSERT_TRUE(waitFor([&] { return sim().notes().find("001", order).has_value(); }));
    EXPECT_EQ(sim().notes().find("001", order)->left, "0350");
    open(ledger);
    open(daily);
    ASSERT_TRUE(waitFor([&] { return panel()->isVisible(); }));
    EXPECT_EQ(panel()->parentWidget(), sgList->viewport());
    EXPECT_EQ(panel()->pos(), QPoint(350, 130));
    EXPECT_EQ(memo->toPlainText(), "x");
    EXPECT_TRUE(postitok->isVisible());

    // The page view: the note moves into its grid at the same place.
    tabs()->setCurrentWidget(child<QWidget>("tsPageViewer"));
    EXPECT_EQ(panel()->parentWidget(), child<ui::ReportGrid>("sgPage")->viewport());
    EXPECT_EQ(panel()->pos(), QPoint(350, 130));
    // "X" hides it without a message; the image shows it again.
    const std::size_t before = saves().size();
    QTest::mouseClick(panel()->closeMark(), Qt::LeftButton);
    EXPECT_FALSE(panel()->isVisible());
    QTest::mouseClick(postitok, Qt::LeftButton);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->pos(), QPoint(350, 130));
    EXPECT_EQ(saves().size(), before);
}
