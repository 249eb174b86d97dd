/*
 * Tests the TextTable that holds each window's elements with their texts, and the template filler.
 * setWindows loads the table, and each call replaces the windows loaded before it, which is why
 * the second window list in the first test is found at index 0. Windows and elements are found by
 * name with only A to Z folded. setElementText changes one text and returns the change, text reads
 * a text back, and textList gives the records to translate.
 */
#include <gtest/gtest.h>

#include "texts/Templates.h"
#include "texts/TextTable.h"

namespace rr::texts {
namespace {

// Nine elements covering the classes in use: edtFilter has no texts, btnSearch's caption has
// spaces around it, and lblBlank's caption is only spaces, so textList has to treat these three
// differently.
Window mainWindow() {
    return Window{"Form1",
                  {{"lblFolders", ElementClass::Label, {"Mapper"}},
                   {"sgReports", ElementClass::Grid, {"Navn", "Publisert", "Sider"}},
                   {"tsHome", ElementClass::TabSheet, {"Hjem"}},
                   {"cbAutologin", ElementClass::CheckBox, {"Autologin"}},
                   {"edtFilter", ElementClass::Other, {}},
                   {"btnSearch", ElementClass::Button, {"  S\xc3\xb8k  "}},
                   {"lblBlank", ElementClass::Label, {"   "}},
                   {"rgPeriod", ElementClass::RadioGroup, {"Periode"}},
                   {"rbDay", ElementClass::RadioButton, {"Dag"}}}};
}

TEST(TextTable, ElementsAreFoundIgnoringTheCaseOfAToZ) {
    TextTable t;
    t.setWindows({mainWindow()});
    ASSERT_EQ(t.findWindow("FORM1"), 0u);
    EXPECT_EQ(t.findWindow("Form2"), std::nullopt);
    // The returned change gives the element's position within its window, which is 0 because
    // lblFolders comes first.
    auto c = t.setElementText(0, "lblfolders", 0, "Folders");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->element, 0u);
    EXPECT_EQ(t.text("form1", "LBLFOLDERS"), "Folders");
    // Only A-Z fold: other bytes must match exactly.
    t.setWindows({Window{"F\xc3\x98rm", {{"l\xc3\x98", ElementClass::Label, {"x"}}}}});
    // The bytes after the f differ between the two names and are not folded, so only the name with
    // the same bytes is found.
    EXPECT_EQ(t.findWindow("f\xc3\x98rm"), 0u);
    EXPECT_EQ(t.findWindow("f\xc3\xb8rm"), std::nullopt);
    EXPECT_FALSE(t.setElementText(0, "l\xc3\xb8", 0, "y"));
}

// Only the first element whose name matches is tried. Panel1 has no caption, so the change fails
// even though panel1 could take it. For lbla the first match lblA changes and LBLA keeps its text.
TEST(TextTable, TheFirstElementOfANameIsTheOnlyOneTried) {
    TextTable t;
    t.setWindows({Window{"Form1",
                         {{"Panel1", ElementClass::Other, {}},
                          {"panel1", ElementClass::Label, {"a"}},
                          {"lblA", ElementClass::Label, {"b"}},
                          {"LBLA", ElementClass::Label, {"c"}}}}});
    EXPECT_FALSE(t.setElementText(0, "panel1", 0, "new"));
    EXPECT_EQ(t.windows()[0].elements[1].texts[0], "a");
    EXPECT_TRUE(t.setElementText(0, "lbla", 0, "new"));
    EXPECT_EQ(t.windows()[0].elements[2].texts[0], "new");
    EXPECT_EQ(t.windows()[0].elements[3].texts[0], "c");
}

// For a grid the index picks a column title and must fall inside the titles present, which is 0 to
// 2 here, so both 3 and -1 are refused.
TEST(TextTable, GridColumnTitlesByIndex) {
    TextTable t;
    t.setWindows({mainWindow()});
    const auto c = t.setElementText(0, "sgreports", 2, "Pages");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->index, 2);
    EXPECT_EQ(t.windows()[0].elements[1].texts, (std::vector<std::string>{"Navn", "Publisert", "Pages"}));
    EXPECT_FALSE(t.setElementText(0, "sgreports", 3, "past the last column"));
    EXPECT_FALSE(t.setElementText(0, "sgreports", -1, "before the first"));
    EXPECT_EQ(t.text("Form1", "sgReports", 1), "Publisert");
    // Every other class takes the caption whatever the index.
    EXPECT_TRUE(t.setElementText(0, "tshome", 7, "Home"));
    EXPECT_EQ(t.text("Form1", "tsHome"), "Home");
    EXPECT_TRUE(t.setElementText(0, "cbautologin", 0, "Log in by itself"));
    // An element of the Other class holds no texts, so there is nothing to set.
    EXPECT_FALSE(t.setElementText(0, "edtfilter", 0, "an edit has no caption"));
}

// textList goes window by window and element by element. It leaves out check boxes, elements with
// no text or only spaces, and the windows DummyForm and FormGetElementText. Spaces are trimmed
// around window and element names but kept around texts.
TEST(TextTable, TheTextListLeavesOutCheckBoxesBlankTextsAndTwoWindows) {
    TextTable t;
    t.setWindows({mainWindow(), Window{"DummyForm", {{"lblX", ElementClass::Label, {"x"}}}},
                  Window{"FormGetElementText", {{"Button1", ElementClass::Button, {"show text"}}}},
                  Window{" FormLogin ", {{" lblUserid ", ElementClass::Label, {"Brukerident:"}}}}});
    const std::vector<TextRecord> expected = {{"Form1", "lblFolders", 0, "Mapper"},
                                              {"Form1", "sgReports", 0, "Navn"},
                                              {"Form1", "sgReports", 1, "Publisert"},
                                              {"Form1", "sgReports", 2, "Sider"},
                                              {"Form1", "tsHome", 0, "Hjem"},
                                              {"Form1", "btnSearch", 0, "  S\xc3\xb8k  "},
                                              {"Form1", "rgPeriod", 0, "Periode"},
                                              {"Form1", "rbDay", 0, "Dag"},
                                              {"FormLogin", "lblUserid", 0, "Brukerident:"}};
    EXPECT_EQ(t.textList(), expected);
}

// &parm is matched case by case and replaced wherever it occurs; with two values, &parm1 and
// &parm2 take the first and second.
TEST(Templates, EveryPlaceholderGetsItsValue) {
    EXPECT_EQ(fillTemplate("&parm reports are shown", "12"), "12 reports are shown");
    EXPECT_EQ(fillTemplate("&parm of &parm", "7"), "7 of 7");
    EXPECT_EQ(fillTemplate("no placeholder", "7"), "no placeholder");
    EXPECT_EQ(fillTemplate("&PARM stays", "7"), "&PARM stays");
    // A value that holds the placeholder is not replaced again.
    EXPECT_EQ(fillTemplate("[&parm]", "&parm"), "[&parm]");
    EXPECT_EQ(fillTemplate("from &parm1 to &parm2, &parm1", "01.01.2024", "31.01.2024"),
              "from 01.01.2024 to 31.01.2024, 01.01.2024");
}

} // namespace
} // namespace rr::texts
