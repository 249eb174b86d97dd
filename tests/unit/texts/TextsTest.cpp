// The texts feature on the real dispatcher: the language text file of the text date in the cache
// folder, applied for the interface language after a login and at the flags, and the server's
// company texts, against windows that record what they were told.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/FeatureHarness.h"
#include "support/WireFrames.h"
#include "texts/LanguageText.h"
#include "texts/Texts.h"

namespace rr::texts {
namespace {

// Builds one line of the language text file: the name length in two digits, the name, the index in
// three digits, the language left-aligned in five columns, the text length in four digits, then
// the text. For example ("tsHome", 0, "DE", "Start") gives "06tsHome000DE   0005Start"; both
// lengths count bytes.
std::string line(const std::string& element, int index, const std::string& language,
                 const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, "%02zu%s%03d%-5s%04zu", element.size(), element.c_str(), index,
                  language.c_str(), text.size());
    return head + text;
}

// Windows that record what they were told. openWindows returns a copy of windows, and apply writes
// each change by window, element and index and counts its calls, so a test can read back exactly
// what was applied and how often.
class RecordingWindows final : public TextWindows {
public:
    std::vector<Window> openWindows() override { return windows; }
    void apply(const std::vector<TextChange>& changes) override {
        for (const TextChange& c : changes) {
            auto& texts = windows[c.window].elements[c.element].texts;
            texts[static_cast<std::size_t>(c.index)] = c.text;
        }
        ++applied;
    }
    std::string text(std::size_t window, std::size_t element, std::size_t index = 0) const {
        return windows[window].elements[element].texts[index];
    }
    std::vector<Window> windows = {
        Window{"Form1",
               {{"lblFolders", ElementClass::Label, {"Mapper"}},
                {"sgReports", ElementClass::Grid, {"Navn", "Publisert"}},
                {"tsHome", ElementClass::TabSheet, {"Hjem"}}}},
        Window{"FormLogin", {{"lblUserid", ElementClass::Label, {"Brukerident:"}}}}};
    int applied = 0;
};

class TextsTest : public ::testing::Test {
protected:
    // The dispatcher's Texts gets these windows, and the text date set here picks which language
    // file is read.
    TextsTest() {
        texts.setWindows(&windows);
        h.values.setTextDate("2024-05-02");
    }
    // Writes the file under the name languageFileName gives for the program name and the text date
    // set in the constructor, so chooseLanguage finds it.
    void writeFile(const std::string& content) {
        std::ofstream(h.folders.cacheFolder / languageFileName("riroridi", "2024-05-02"), std::ios::binary)
            << content;
    }
    // A Form1 section: lblFolders in NO, EN and lower-case en, a grid column title in EN and the
    // tab in DE. The en line comes after the EN line, so seeing Folders after choosing EN shows
    // that languages are matched as written.
    std::string file() const {
        return "<!#-Form1-#!>\n" + line("lblFolders", 0, "NO", "Mapper") + "\n" +
               line("lblFolders", 0, "EN", "Folders") + "\n" + line("lblFolders", 0, "en", "lower case") +
               "\n" + line("sgReports", 1, "EN", "Published") + "\n" + line("tsHome", 0, "DE", "Start") +
               "\n";
    }
    // Builds a SETCOMPTXT frame: the window name padded with spaces to 32, the element count in
    // four digits, then the elements as given. Each element in these tests is a two-digit index, a
    // two-digit name length, the name, a four-digit text length and the text; for example
    // 0109sgReports0004Dato is index 1, a 9-byte name and a 4-byte text.
    static std::string compTxt(const std::string& window, const std::string& elements, int count) {
        std::string w = window;
        w.resize(32, ' ');
        char n[8];
        std::snprintf(n, sizeof n, "%04d", count);
        return test::serverFrame(99, "SETCOMPTXT" + w + n + elements);
    }

    test::FeatureHarness h;
    RecordingWindows windows;
    Texts& texts = h.add(std::make_unique<Texts>(h.context()));
};

// No language has been chosen, so a login applies nothing and the design text stays.
TEST_F(TextsTest, WithTheInterfaceLanguageEmptyNothingIsApplied) {
    writeFile(file());
    h.loggedIn();
    EXPECT_EQ(windows.applied, 0);
    EXPECT_EQ(windows.text(0, 0), "Mapper");
}

TEST_F(TextsTest, TheFlagsSetTheLanguageAndApplyItsTexts) {
    writeFile(file());
    texts.chooseLanguage("EN");
    EXPECT_EQ(windows.text(0, 0), "Folders");
    EXPECT_EQ(windows.text(0, 1, 1), "Published");
    EXPECT_EQ(windows.text(0, 2), "Hjem"); // no English line for it
    texts.chooseLanguage("NO");
    EXPECT_EQ(texts.interfaceLanguage(), "NO");
    EXPECT_EQ(windows.text(0, 0), "Mapper");
    EXPECT_EQ(windows.text(0, 1, 1), "Published"); // nothing restores the design texts
    texts.chooseLanguage("DE");
    EXPECT_EQ(windows.text(0, 2), "Start");
    // A login applies the language chosen.
    windows.windows[0].elements[0].texts[0] = "Mapper";
    texts.setInterfaceLanguage("EN");
    h.loggedIn();
    EXPECT_EQ(windows.text(0, 0), "Folders");
    EXPECT_TRUE(h.host.logged.empty());
}

// Nothing is applied or logged, either when there is no file for the date or when the text date is
// empty.
TEST_F(TextsTest, AMissingFileIsPassedOverSilently) {
    texts.chooseLanguage("EN");
    h.values.setTextDate("");
    texts.chooseLanguage("EN");
    EXPECT_EQ(windows.applied, 0);
    EXPECT_TRUE(h.host.logged.empty());
}

TEST_F(TextsTest, ABadIndexIsLoggedAndTheLinesAfterItApplied) {
    writeFile("<!#-Form1-#!>\n10lblFolders0x0EN   0001X\n" + line("tsHome", 0, "EN", "Home") + "\n");
    texts.chooseLanguage("EN");
    EXPECT_EQ(windows.text(0, 2), "Home");
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("line 2"), std::string::npos);
}

TEST_F(TextsTest, CompanyTextsChangeTheWindowTheyName) {
    // The window name FORMLOGIN still finds FormLogin, and the server text's single final byte
    // reaches the window as the two bytes expected here.
    h.feed(compTxt("FORMLOGIN", "0009lblUserid0007Bruker\xe6", 1));
    EXPECT_EQ(windows.text(1, 0), "Bruker\xc3\xa6");
    // Index 01 sets the grid's second column title, and the frame's second element is applied as
    // well.
    h.feed(compTxt("Form1", "0109sgReports0004Dato" + std::string("0010lblFolders0005Arkiv"), 2));
    EXPECT_EQ(windows.text(0, 1, 1), "Dato");
    EXPECT_EQ(windows.text(0, 0), "Arkiv");
    EXPECT_TRUE(h.host.logged.empty());
}

// A window that is not open takes nothing, and apply is not called at all.
TEST_F(TextsTest, CompanyTextsForAWindowThatIsNotOpenChangeNothing) {
    h.feed(compTxt("FormProfile", "0010lblFolders0005Arkiv", 1));
    EXPECT_EQ(windows.applied, 0);
    EXPECT_EQ(windows.text(0, 0), "Mapper");
}

// applyAgain applies the language texts and then the company texts kept from earlier frames,
// including texts for a window that was not open when its frame came.
TEST_F(TextsTest, AWindowMadeLaterTakesTheLanguageAndCompanyTextsWhenAppliedAgain) {
    writeFile(file());
    texts.chooseLanguage("EN");
    h.feed(compTxt("FormProfile", "0010lblCaption0006Profil", 1));                         // not open yet
    // The second element's index "xx" is not a number, so this frame is logged once and the
    // element before it is still kept.
    h.feed(compTxt("Form1", "0006tsHome0004Home" + std::string("xx06tsHome0004Hjem"), 2)); // logged once
    ASSERT_EQ(h.host.logged.size(), 1u);
    // The profile window is made now, in its design texts, and the grid of Form1 anew (a page made).
    windows.windows.push_back(Window{"FormProfile", {{"lblCaption", ElementClass::Label, {"Brukerprofil"}}}});
    windows.windows[0].elements[1].texts = {"Navn", "Publisert"};
    texts.applyAgain();
    EXPECT_EQ(windows.text(2, 0), "Profil");
    EXPECT_EQ(windows.text(0, 1, 1), "Published");
    EXPECT_EQ(windows.text(0, 2), "Home"); // the company text came after the language's
    EXPECT_EQ(h.host.logged.size(), 1u);   // nothing logged twice
}

TEST_F(TextsTest, CompanyTextsStopAtANumberThatIsNoNumberKeepingWhatCameBefore) {
    // The count says 2, but the second element's index is xx. The first element is applied, the
    // second is dropped, and the log line names the command.
    h.feed(compTxt("Form1", "0010lblFolders0005Arkiv" + std::string("xx06tsHome0004Home"), 2));
    EXPECT_EQ(windows.text(0, 0), "Arkiv");
    EXPECT_EQ(windows.text(0, 2), "Hjem");
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("SETCOMPTXT"), std::string::npos);
}

// currentText finds the element in the open windows while ignoring the case of its name, and
// returns the fallback when there is no such element.
TEST_F(TextsTest, TemplatesAreReadThroughTheTable) {
    windows.windows[0].elements.push_back({"textSearch01", ElementClass::Label, {"s\xc3\xb8k &parm"}});
    EXPECT_EQ(texts.currentText("Form1", "textsearch01", "fallback"), "s\xc3\xb8k &parm");
    EXPECT_EQ(texts.currentText("Form1", "textSearch99", "fallback"), "fallback");
    writeFile("<!#-Form1-#!>\n" + line("textSearch01", 0, "EN", "search &parm") + "\n");
    texts.chooseLanguage("EN");
    EXPECT_EQ(texts.currentText("Form1", "textSearch01", "fallback"), "search &parm");
}

} // namespace
} // namespace rr::texts
