// The report by e-mail: the request byte for byte, the fields that do not fit, the button's state
// and a send without a connection.
#include <gtest/gtest.h>

#include <string>

#include "mail/SendMail.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/ReportRequests.h"
#include "viewer/Viewer.h"

using namespace rr;
using namespace rr::mail;

namespace {

class SendMailTest : public ::testing::Test {
protected:
    void open(const std::string& label) {
        session::ReportRequest r = test::folderReport("0000012345", 2);
        r.reportName = "Ledger April";
        r.folderLabel = label;
        r.company = "001";
        viewer.openReport(r);
        h.sender.clear();
    }
    std::vector<std::string> mails() const { return h.sender.startingWith("MAILPDF   "); }

    test::FeatureHarness h;
    test::FakeSessionState session;
    viewer::Viewer& viewer = h.add(std::make_unique<viewer::Viewer>(h.context(), session));
    SendMail& mail = h.add(std::make_unique<SendMail>(h.context(), viewer));
};

TEST_F(SendMailTest, TheRequestIsTwoHundredTwentyTwoBytes) {
    const std::string r = mailRequest("12345", "ola@example.no", "001 FIN Økonomi");
    ASSERT_EQ(r.size(), 222u);
    EXPECT_EQ(r.substr(0, 30), "MAILPDF   SUBJECT   0000012345");
    EXPECT_EQ(r.substr(30, 128), "ola@example.no" + std::string(114, ' '));
    // The name goes out in the server's character set: "Ø" is one byte.
    EXPECT_EQ(r.substr(158), "001 FIN \xD8konomi" + std::string(49, ' '));
}

TEST_F(SendMailTest, ALongNameIsCutAtItsFieldALongAddressIsRefused) {
    // 63 letters and an "Ø" in the 64th place, then more: the "Ø" stays whole, the rest goes.
    const std::string name = std::string(63, 'x') + "Øyvind og resten";
    const std::string r = mailRequest("1", "a@b.no", name);
    ASSERT_EQ(r.size(), 222u);
    EXPECT_EQ(r.substr(158), std::string(63, 'x') + "\xD8");
    // 128 bytes fit; 129 do not (cut, the address would be somebody else's).
    const std::string fits = std::string(121, 'a') + "@b.no.x";
    ASSERT_EQ(fits.size(), 128u);
    EXPECT_EQ(mailRequest("1", fits, "n").size(), 222u);
    EXPECT_EQ(mailRequest("1", fits + "x", "n"), "");
    // "æ" counts as the one byte it is on the wire.
    EXPECT_EQ(mailRequest("1", std::string(127, 'a') + "æ", "n").size(), 222u);
    EXPECT_EQ(mailRequest("12345678901", "a@b.no", "n"), ""); // no order number of 10 digits
}

TEST_F(SendMailTest, TheButtonFollowsTheAddressAndAnOverLongOneSendsNothing) {
    std::vector<bool> told;
    mail.subscribe([&](bool on) { told.push_back(on); });
    EXPECT_FALSE(mail.mailEnabled());
    mail.setMailAddress("ola@example.no");
    mail.setMailAddress("ola@example.no");
    mail.setMailAddress("");
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    open("001 FIN Finance");
    EXPECT_EQ(mail.send(), SendMail::Outcome::NoAddress);
    mail.setMailAddress(std::string(129, 'a'));
    EXPECT_TRUE(mail.mailEnabled());
    EXPECT_FALSE(mail.addressFits());
    EXPECT_EQ(mail.send(), SendMail::Outcome::AddressTooLong);
    EXPECT_TRUE(mails().empty());
}

TEST_F(SendMailTest, SendsTheOpenReportAndSaysWhenNothingWasSent) {
    mail.setMailAddress("ola@example.no");
    EXPECT_EQ(mail.send(), SendMail::Outcome::NoReport);
    open("001 FIN Finance");
    EXPECT_EQ(mail.reportName(), "001 FIN Finance");
    EXPECT_EQ(mail.send(), SendMail::Outcome::Sent);
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_EQ(mails()[0], mailRequest("0000012345", "ola@example.no", "001 FIN Finance"));
    EXPECT_EQ(h.sender.keySelectors.back(), "-none-");
    h.host.connected = false;
    h.host.statusLines.clear();
    EXPECT_EQ(mail.send(), SendMail::Outcome::NotConnected);
    ASSERT_EQ(h.host.statusLines.size(), 1u);
    EXPECT_NE(h.host.statusLines[0].find("not sent"), std::string::npos);
}

} // namespace
