#include <gtest/gtest.h>

#include <string>

#include "net/SupervisionMessages.h"

namespace rr::net {
namespace {

TEST(SupervisionMessagesTest, GreetingIs119BytesAlsoForANordicUserName) {
    GreetingFacts f;
    f.version = "01.08.02.0001";
    f.computerName = "PC-\xC3\x98ST"; // PC-ØST
    f.userName = "Bj\xC3\xB8rn \xC3\x85sen";
    f.listenPort = 4711;
    f.volumeSerial = "123456789";
    f.token = "ABCDEFGHIJKL";
    const std::string g = greetingText(f);
    EXPECT_EQ(g, "INITC     REP01.08.02.0001PC-\xD8ST" + std::string(26, ' ') + "Bj\xF8rn \xC5sen" +
                     std::string(22, ' ') + "04711123456789   ABCDEFGHIJKL");
    EXPECT_EQ(g.size(), 119u);
}

} // namespace
} // namespace rr::net
