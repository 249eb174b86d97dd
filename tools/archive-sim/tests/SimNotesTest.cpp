// The simulator's notes on reports: saves and deletes kept as they came, refused when their fields
// do not fit, answered field by field, and kept in a file of their own across a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SimNotes.h"

using namespace rr::sim;

namespace {

const std::string kSave = "RIRORIDI  SETANNO   0010000012345Y     FFFF71-0120105"
                          "0008Hei\ns\xC3\xB8n";

std::filesystem::path tempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("sim-notes-") + name + "-" + std::to_string(::getpid()));
}

} // namespace

TEST(SimNotes, SaveIsKeptAndAnsweredByteForByteAndDeleteEndsIt) {
    SimNotes notes;
    EXPECT_EQ(notes.answer("001", "0000012345"), "RIRORIDI  GETANNO   N0010000012345     ");
    EXPECT_EQ(notes.take(kSave), "");
    EXPECT_EQ(notes.find("001", "0000012345"), (SimNote{"FFFF71", "-012", "0105", "Hei\ns\xC3\xB8n"}));
    EXPECT_EQ(notes.answer("001", "0000012345"), "RIRORIDI  GETANNO   Y0010000012345     FFFF71-0120105"
                                                 "0008Hei\ns\xC3\xB8n");
    EXPECT_FALSE(notes.find("002", "0000012345")); // one note per company and order number
    EXPECT_EQ(notes.take("RIRORIDI  SETANNO   0010000012345N     "), "");
    EXPECT_FALSE(notes.find("001", "0000012345"));
}

TEST(SimNotes, SaveThatDoesNotFitIsRefusedAndChangesNothing) {
    SimNotes notes;
    ASSERT_EQ(notes.take(kSave), "");
    const std::string cases[] = {
        "RIRORIDI  SETANNO   0010000012345Y     FFFF71-0120105"
        "0009Hei\ns\xC3\xB8n", // text shorter than its length
        "RIRORIDI  SETANNO   0010000012345Y     ffff71-0120105"
        "0000", // lower-case colour
        "RIRORIDI  SETANNO   0010000012345Y     FFFF71-12 0105"
        "0000", // an edge of 3 characters
        "RIRORIDI  SETANNO   0010000012345Y     FFFF7110000105"
        "0000"
        "x",                                        // a byte beyond its length
        "RIRORIDI  SETANNO   0010000012345N     x", // a delete with more
        "RIRORIDI  SETANNO   0010000012345X     ",
        "RIRORIDI  SETANNO   001000001234",
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_NE(notes.take(c), "");
    }
    EXPECT_EQ(notes.find("001", "0000012345")->text, "Hei\ns\xC3\xB8n");
}

TEST(SimNotes, KeptInAFileAcrossARestartAndTheDemoNoteLoads) {
    const auto file = tempFile("keep");
    std::filesystem::remove(file);
    {
        SimNotes notes;
        ASSERT_TRUE(notes.keepIn(file));
        ASSERT_EQ(notes.take(kSave), "");
    }
    SimNotes again;
    ASSERT_TRUE(again.keepIn(file));
    EXPECT_EQ(again.find("001", "0000012345"), (SimNote{"FFFF71", "-012", "0105", "Hei\ns\xC3\xB8n"}));
    std::filesystem::remove(file);

    std::vector<std::string> problems;
    SimNotes demo;
    demo.load(RR_SIM_DEMO_DATA, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    const auto note = demo.find("001", "0001000001");
    ASSERT_TRUE(note);
    EXPECT_NE(note->text.find('\n'), std::string::npos);
}
