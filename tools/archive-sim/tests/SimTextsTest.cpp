// The simulator's texts: the language text file it builds from its table and serves on
// "GETTXTFILE" under the text date, and the company texts it sends at a login of the company.
#include <gtest/gtest.h>

#include "SimFixture.h"
#include "WireText.h"

namespace rr::sim::test {
namespace {

// Language rows are window, field, index, language and text; company rows start with the company
// number instead.
SimTexts sampleTexts() {
    SimTexts t;
    t.language = {{"Form1", "tsHome", 0, "NO", "Hjem"},
                  {"FormLogin", "lblUserid", 0, "EN", "User id:"},
                  {"Form1", "sgReports", 10, "DE", "Seiten \xc3\xbc"}};
    t.company = {{"002", "Form1", "lblCompany", 0, "Kontor:"},
                 {"001", "Form1", "tsHome", 0, "x"},
                 {"002", "Form1", "tsHome", 1, "Start"}};
    return t;
}

TEST(SimTexts, TheLanguageFileHasAHeaderPerWindowAndCountedFields) {
    // Under a header per window, each field line holds its name behind a two-digit length, then a
    // three-digit index, the language padded to five and the text behind a four-digit length. The
    // UTF-8 "\xc3\xbc" becomes the single byte \xfc, so "Seiten ü" counts 8.
    EXPECT_EQ(sampleTexts().languageFile(), "<!#-Form1-#!>\r\n"
                                            "06tsHome000NO   0004Hjem\r\n"
                                            "09sgReports010DE   0008Seiten \xfc\r\n"
                                            "<!#-FormLogin-#!>\r\n"
                                            "09lblUserid000EN   0008User id:\r\n");
    EXPECT_EQ(SimTexts::languageFileName("2024-05-02"), "langText-riroridi-2024-05-02");
}

TEST(SimTexts, CompanyTextsGoOutOneMessagePerWindowIndexFirst) {
    const auto messages = sampleTexts().companyMessages("002");
    ASSERT_EQ(messages.size(), 1u);
    // The window name is padded to 32 and followed by a four-digit entry count; each entry then
    // gives a two-digit index, the field name behind its length and the text behind a four-digit
    // length. The "x" row of company 001 is left out.
    EXPECT_EQ(messages[0], "SETCOMPTXTForm1" + std::string(27, ' ') + "0002" + "00" + "10lblCompany" +
                               "0007Kontor:" + "01" + "06tsHome" + "0005Start");
    // A company with no rows gets no message at all.
    EXPECT_TRUE(sampleTexts().companyMessages("003").empty());
}

class SimTextsServed : public ::testing::Test {
protected:
    void SetUp() override {
        SimData d = SimData::sample();
        d.texts = sampleTexts();
        sim = std::make_unique<ArchiveSim>(std::move(d));
        sim->start();
    }
    void TearDown() override { sim->stop(); }
    std::unique_ptr<ArchiveSim> sim;
};

TEST_F(SimTextsServed, ALoginOfTheCompanyBringsItsTextsAndTheFileComesOnRequest) {
    RawClient c(sim->port());
    c.handshake();
    c.send(loginRequest("ANNE", "s3cret-pass"));
    EXPECT_EQ(c.frame().code(), "000");
    // The company texts arrive as the next frame after the successful login answer.
    const auto texts = c.frame();
    EXPECT_EQ(texts.text().substr(0, 15), "SETCOMPTXTForm1");

    c.send("GETTXTFILE");
    const std::string file = sampleTexts().languageFile();
    const auto start = c.frame().text();
    // The "S" frame gives the file size in 8 digits and the file name padded to 99 bytes; the
    // whole file follows in the "N" frame, and "E" ends the transfer.
    EXPECT_EQ(start, "GETTXTFILES" + zeroFill(file.size(), 8) + padBytes("langText-riroridi-2024-05-02", 99));
    EXPECT_EQ(c.frame().text(), "GETTXTFILEN" + file);
    EXPECT_EQ(c.frame().text(), "GETTXTFILEE");

    ASSERT_FALSE(sim->connections().empty());
    // sendCompanyTexts pushes the texts again to the connection with the given id.
    EXPECT_TRUE(sim->sendCompanyTexts(sim->connections().front().id));
    EXPECT_EQ(c.frame().text().substr(0, 15), "SETCOMPTXTForm1");
}

} // namespace
} // namespace rr::sim::test
