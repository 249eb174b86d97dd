/*
 * Tests the profile feature: reading the server's PROFILE answer (fixed-width personal fields,
 * then a record count and typed key/value records) into the stored fields, the user panel text,
 * the interface language, the viewer's colours and other preferences; stopping and logging on an
 * unreadable count or length; and building the SET and SETSYS frames it sends, refusing values
 * that do not fit their fields. A FeatureHarness hosts Viewer, Texts and Profile together, so one
 * fed frame reaches all three, and the tests read sent frames and log lines back from the harness.
 */
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <array>

#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"
#include "texts/Texts.h"
#include "viewer/Viewer.h"

namespace rr::profile {
namespace {

// A value record of type "S" as the server writes it (the value in Windows-1252).
std::string record(std::string_view key, std::string_view value) {
    // Layout: key padded to 16, type "S", a three-digit byte length, the value;
    // record("COLORLINE", "FF") is "COLORLINE" plus seven spaces plus "S002FF", 22 bytes.
    return padText(key, 16) + "S" + zeroPad(static_cast<std::int64_t>(value.size()), 3) + std::string(value);
}

// The profile answer's data after the sub-command: 16 bytes not read, the seven fields, the
// number of records and the records.
std::string answer(const ProfileFields& f, std::string_view count, const std::string& records) {
    // After the 16 skipped bytes the fields take 64 + 64 + 128 + 16 + 64 + 5 + 5 = 346 bytes; the
    // count is text so that tests can pass one that is not a number.
    return std::string(16, ' ') + padText(f.firstName, 64) + padText(f.surname, 64) +
           padText(f.mailAddress, 128) + padText(f.companyNr, 16) + padText(f.companyName, 64) +
           padText(f.language, 5) + padText(f.language2, 5) + std::string(count) + records;
}

ProfileFields ola() {
    return ProfileFields{"Ola", "Nordmann", "ola@example.no", "001", "Firma AS", "EN", "NO"};
}

class ProfileTest : public ::testing::Test {
protected:
    // The subscription is made before start so that every notification is counted; the tests
    // expect one per answer or save.
    ProfileTest() {
        profile.subscribe([this] { ++changes; });
        h.start();
    }

    // Feeds the answer as the server sends it.
    void feed(const std::string& data, std::string_view sub = "GET") {
        h.feed(test::serverFrame(99, test::cmd("PROFILE", padText(sub, 10) + data)));
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    // Members are initialised in declaration order, so viewer, texts and userPanel exist before
    // Profile receives pointers to them and a lambda that appends to userPanel.
    viewer::Viewer& viewer =
        h.add(std::make_unique<viewer::Viewer>(h.context(), session, viewer::Viewer::Config{false}));
    texts::Texts& texts = h.add(std::make_unique<texts::Texts>(h.context()));
    std::vector<std::string> userPanel;
    Profile& profile = h.add(std::make_unique<Profile>(
        h.context(), session,
        Profile::Targets{&viewer, &texts, [this](std::string_view t) { userPanel.emplace_back(t); }}));
    int changes = 0;
};

TEST_F(ProfileTest, AnswerFillsFieldsUserPanelLanguageAndValues) {
    feed(answer(ola(), "0006",
                record("COLORFIND", "00FF00") + record("COLORSELECT", "FF") + record("EXCELTITLESHOW", "N") +
                    record("LASTLOCPRINTER", "Skriver \xF8st") + record("MAINCOMPANY", "002") +
                    record("COMPANYLISTSORT", "NAME")));
    EXPECT_EQ(profile.fields(), ola());
    EXPECT_EQ(profile.mailAddress(), "ola@example.no");
    ASSERT_EQ(userPanel.size(), 1u);
    EXPECT_EQ(userPanel[0], "Ola Nordmann (OLA), Firma AS (001)");
    EXPECT_EQ(texts.interfaceLanguage(), "EN");
    // "FF" is zero-filled on the left: blue.
    EXPECT_EQ(viewer.controls().foundColor, rgb(0, 255, 0));
    EXPECT_EQ(viewer.controls().selectedColor, rgb(0, 0, 255));
    EXPECT_EQ(viewer.controls().foundFrameColor, rgb(255, 0, 0)); // default, not in the answer
    EXPECT_EQ(viewer.controls().stripeColor, rgb(216, 216, 216));
    EXPECT_FALSE(profile.titlesShown());
    EXPECT_TRUE(profile.titlesBold());
    EXPECT_EQ(profile.titleColor(), rgb(192, 192, 192));
    // The byte 0xF8 from the Windows-1252 answer is stored as its UTF-8 form, C3 B8.
    EXPECT_EQ(profile.lastLocalPrinter(), "Skriver \xC3\xB8st");
    EXPECT_EQ(profile.startCompany(), "002");
    EXPECT_TRUE(profile.sortByName());
    // Six records give one change notification for the whole answer, not one per record.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(h.host.logged.empty());

    // A chosen language stays; any sub-command carries the profile.
    texts.setInterfaceLanguage("DE");
    ProfileFields noMail = ola();
    noMail.mailAddress.clear();
    // The answer carries "SET" instead of "GET" and is still read; "NR  " is not "NAME", so
    // sorting by name turns off.
    feed(answer(noMail, "0001", record("COMPANYLISTSORT", "NR  ")), "SET");
    EXPECT_EQ(texts.interfaceLanguage(), "DE");
    EXPECT_TRUE(profile.mailAddress().empty()); // "send as email" is not offered
    EXPECT_FALSE(profile.sortByName());
    EXPECT_EQ(viewer.controls().foundColor, rgb(0, 255, 0)); // replaced key by key: kept
    EXPECT_EQ(changes, 2);
}

TEST_F(ProfileTest, ColourTextsAreSixUpperCaseHexDigits) {
    struct Case {
        const char* text;
        Color color;
    };
    // Lower-case and non-hex texts give the same colour as each other, a text longer than six
    // digits keeps its first six, and an empty text gives black.
    const Case cases[] = {
        {"ff00aa", rgb(86, 52, 18)}, {"FF00AA", rgb(255, 0, 170)}, {"FF", rgb(0, 0, 255)},
        {"", rgb(0, 0, 0)},          {"00FF00EE", rgb(0, 255, 0)}, {"G00000", rgb(86, 52, 18)},
    };
    for (const Case& c : cases) {
        feed(answer(ola(), "0001", record("COLORLINE", c.text)));
        EXPECT_EQ(viewer.controls().stripeColor, c.color) << c.text;
    }
}

TEST_F(ProfileTest, OtherTypesAreSkippedWithEightCharactersAndUnknownKeysPassed) {
    // The count of four includes the two records of other types, each skipped with exactly eight
    // value characters; the unknown key is read past without being stored, so the last record is
    // still applied.
    feed(answer(ola(), "0004",
                padText("COLORFIND", 16) + "N" + "12345678" + record("NOSUCHKEY", "whatever") +
                    padText("COLORLINE", 16) + "X" + "ABCDEFGH" + record("COLORFINDFRAME", "0000FF")));
    EXPECT_EQ(viewer.controls().foundColor, rgb(255, 255, 0)); // the type N value is not applied
    EXPECT_EQ(viewer.controls().foundFrameColor, rgb(0, 0, 255));
    EXPECT_FALSE(profile.preferences().known("NOSUCHKEY"));
    EXPECT_TRUE(h.host.logged.empty());
}

TEST_F(ProfileTest, ValueCountOrLengthNotANumberStopsThereLogged) {
    struct Case {
        const char* name;
        std::string data;
        Color found, frame;
    };
    // "00x2" stops before any record; length "0A6" stops after the first record; length 99 runs
    // past the data's end, also after the first record.
    const Case cases[] = {
        {"count", answer(ola(), "00x2", record("COLORFIND", "00FF00")), rgb(255, 255, 0), rgb(255, 0, 0)},
        {"length",
         answer(ola(), "0003",
                record("COLORFIND", "00FF00") + padText("COLORFINDFRAME", 16) + "S" + "0A6" + "0000FF" +
                    record("COLORLINE", "000000")),
         rgb(0, 255, 0), rgb(255, 0, 0)},
        {"past the end",
         answer(ola(), "0002", record("COLORFIND", "00FF00") + padText("COLORLINE", 16) + "S099ABC"),
         rgb(0, 255, 0), rgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        // Each case gets its own harness and viewer, so colours start from their defaults.
        test::FeatureHarness h2;
        test::FakeSessionState s2;
        auto& v2 = h2.add(std::make_unique<viewer::Viewer>(h2.context(), s2, viewer::Viewer::Config{false}));
        // No texts and no user-panel target are given; the answer is still read.
        auto& p2 = h2.add(std::make_unique<Profile>(h2.context(), s2, Profile::Targets{&v2, nullptr, {}}));
        h2.feed(test::serverFrame(99, test::cmd("PROFILE", padText("GET", 10) + c.data)));
        EXPECT_EQ(p2.fields(), ola()) << c.name; // the fields before the values are applied
        EXPECT_EQ(v2.controls().foundColor, c.found) << c.name;
        EXPECT_EQ(v2.controls().foundFrameColor, c.frame) << c.name;
        EXPECT_EQ(v2.controls().stripeColor, rgb(216, 216, 216)) << c.name;
        ASSERT_EQ(h2.host.logged.size(), 1u) << c.name;
        EXPECT_NE(h2.host.logged[0].find("not applied"), std::string::npos) << h2.host.logged[0];
    }
}

TEST_F(ProfileTest, ColourSaveSendsFourRecordsInOrderAndTheViewerTakesThem) {
    ASSERT_TRUE(
        profile.saveColors(ViewerColors{rgb(1, 2, 3), rgb(255, 0, 0), rgb(0, 0, 255), rgb(238, 238, 238)}));
    ASSERT_EQ(h.sender.sent.size(), 1u);
    // The header is 10 + 10 + 10 + 16 = 46 bytes, plus the four-digit count: 50; each record is 16
    // + 1 + 3 + 6 = 26 bytes, giving 154.
    const std::string expected = "PROFILE   SETSYS    RIRORIDI  OLA             0004"
                                 "COLORFIND       S006010203"
                                 "COLORFINDFRAME  S006FF0000"
                                 "COLORSELECT     S0060000FF"
                                 "COLORLINE       S006EEEEEE";
    EXPECT_EQ(h.sender.sent[0], expected);
    EXPECT_EQ(h.sender.sent[0].size(), 50u + 4 * 26u);
    EXPECT_EQ(h.sender.keySelectors.back(), "-none-");
    EXPECT_EQ(viewer.controls().foundColor, rgb(1, 2, 3));
    EXPECT_EQ(viewer.controls().stripeColor, rgb(238, 238, 238));
    EXPECT_EQ(changes, 1);

    h.sender.sent.clear();
    // Three export records are sent in the order show, bold, colour; the key text is used as it
    // stands.
    ASSERT_TRUE(profile.saveExport(ExportValues{false, true, rgb(255, 255, 0)}));
    EXPECT_EQ(h.sender.sent.at(0), "PROFILE   SETSYS    RIRORIDI  OLA             0003"
                                   "EXCELTITLESHOW  S001N"
                                   "EXCELTITLEBOLD  S001Y"
                                   "EXCELTILTECOLOR S006FFFF00");
    EXPECT_FALSE(profile.titlesShown());
}

// 46 header bytes plus the 346 field bytes give 392; the offsets 110, 174 and 382 follow from 46 +
// 64, + 64, and + 128 + 16 + 64.
TEST_F(ProfileTest, ProfileSaveIs392BytesWithTheStartCompanyAsValues) {
    ProfileFields f = ola();
    f.surname = "S\xC3\xB8rensen"; // one byte per letter on the wire
    ASSERT_TRUE(profile.saveProfile(f, std::string("7")));
    ASSERT_EQ(h.sender.sent.size(), 2u);
    const std::string& save = h.sender.sent[0];
    ASSERT_EQ(save.size(), kProfileSaveLength);
    EXPECT_EQ(save.substr(0, 46), "PROFILE   SET       RIRORIDI  OLA             ");
    EXPECT_EQ(save.substr(46, 64), padText("Ola", 64));
    // "Sørensen" is 8 bytes in Windows-1252 and is padded with 56 spaces to 64.
    EXPECT_EQ(save.substr(110, 64), "S\xF8rensen" + std::string(56, ' '));
    EXPECT_EQ(save.substr(174, 128), padText("ola@example.no", 128));
    EXPECT_EQ(save.substr(382), "EN   NO   ");
    // The start company "7" becomes a three-byte value "7  " with length 003 in its own SETSYS
    // frame.
    EXPECT_EQ(h.sender.sent[1], "PROFILE   SETSYS    RIRORIDI  OLA             0001MAINCOMPANY     S0037  ");
    EXPECT_EQ(profile.fields(), ProfileFields{}); // the client's copy waits for the next answer

    h.sender.sent.clear();
    ASSERT_TRUE(profile.saveProfile(ola(), std::nullopt)); // the start-company field is hidden
    // With no start company only the SET frame is sent.
    EXPECT_EQ(h.sender.sent.size(), 1u);
}

TEST_F(ProfileTest, OverLongInputIsRefusedAndNothingSent) {
    ProfileFields longName = ola();
    // 63 letters plus ø, one Windows-1252 byte, make 64 bytes, the field's width; one more letter
    // gives 65 and is refused.
    longName.firstName = std::string(63, 'a') + "\xC3\xB8"; // 64 bytes on the wire: fits
    EXPECT_TRUE(profile.saveProfile(longName, std::nullopt));
    h.sender.sent.clear();
    longName.firstName += "b";
    ProfileFields longLanguage = ola();
    longLanguage.language = "NORSK1";
    for (const ProfileFields& f : {longName, longLanguage}) {
        h.host.logged.clear();
        EXPECT_FALSE(profile.saveProfile(f, std::string("001")));
        EXPECT_EQ(h.host.logged.size(), 1u);
    }
    // A four-character start company does not fit its three-byte value and is refused.
    EXPECT_FALSE(profile.saveProfile(ola(), std::string("0001")));
    // 1000 bytes cannot be written in the three-digit record length, whose highest value is 999.
    const std::string tooLong(1000, 'x');
    const std::array values{session::PreferenceValue{"LASTLOCPRINTER", tooLong}};
    EXPECT_FALSE(profile.saveValues(values));
    EXPECT_TRUE(h.sender.sent.empty());
    // A refused value is not applied locally either.
    EXPECT_EQ(profile.lastLocalPrinter(), "");
}

} // namespace
} // namespace rr::profile
