/*
 * Checks the repeating-key XOR that enciphers frames, and how keys arrive from the server.
 * cryptBuffer is compared with a plain byte-by-byte loop over many key and buffer lengths, and
 * applying it twice must give back the input. keyFromSetCkey unmasks key material with a
 * 13-character mask, keyFromSetNewCkey takes the material as it is, and keyChanged decides whether
 * a frame needs a key other than the current one.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Text.h"
#include "net/Cipher.h"
#include "net/Frame.h"

using namespace rr::net;

namespace {

// A six-digit length that counts the code digits too, then code 099, then the text. For "SETCKEY
// " plus 20 bytes the length is 33, so the frame is "000033099SETCKEY   " and 20 bytes, and its
// material starts at byte 19.
std::string serverFrame(const std::string& text) {
    return rr::zeroPad(static_cast<std::int64_t>(text.size() + 3), 6) + "099" + text;
}

// The cipher written the plain way, to check the fast one against.
std::string reference(std::string buf, const std::string& key) {
    for (std::size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<char>(buf[i] ^ key[i % key.size()]);
    return buf;
}

TEST(CryptBuffer, ThreeByteKeyRepeatsFromTheFirstByte) {
    const std::string key("\x01\x02\x03", 3);
    std::string frame = "AAAAAAA"; // 0x41
    cryptBuffer(frame, key);
    // 'A' is 0x41; XOR with 1 gives 0x40 '@', with 2 gives 0x43 'C', with 3 gives 0x42 'B'.
    EXPECT_EQ(frame, "@CB@CB@"); // bytes 1, 4, 7 with key byte 1; 2, 5 with 2; 3, 6 with 3
    std::string next = "AA";     // the next frame starts again with key byte 1
    cryptBuffer(next, key);
    EXPECT_EQ(next, "@C");
}

TEST(CryptBuffer, LeadByteIsTheFirstEnciphered) {
    std::string frame = *frameMessage("ALIVE     ");
    // The first byte is the lead digit of the length field, so the key starts at the frame's first
    // byte, not after its header.
    cryptBuffer(frame, "K");
    EXPECT_EQ(frame[0], static_cast<char>('0' ^ 'K'));
}

TEST(CryptBuffer, TwiceIsIdentityAndMatchesThePlainLoop) {
    std::string data;
    for (int i = 0; i < 1200; ++i)
        data.push_back(static_cast<char>(i * 7 + 3));
    // Key and buffer lengths sit on both sides of 255, 256 and 257 and their multiples, so any
    // slip in the key position across those edges shows as a mismatch with reference.
    for (std::size_t keyLen : {1u, 2u, 3u, 13u, 64u, 255u, 256u, 257u, 300u}) {
        std::string key;
        for (std::size_t i = 0; i < keyLen; ++i)
            key.push_back(static_cast<char>(i * 31 + 1));
        for (std::size_t len : {0u, 1u, 2u, 5u, 254u, 255u, 256u, 257u, 511u, 768u, 1200u}) {
            std::string buf = data.substr(0, len);
            cryptBuffer(buf, key);
            EXPECT_EQ(buf, reference(data.substr(0, len), key)) << keyLen << "/" << len;
            cryptBuffer(buf, key);
            EXPECT_EQ(buf, data.substr(0, len)) << keyLen << "/" << len;
        }
    }
}

TEST(CryptBuffer, KeyByteZeroLeavesItsPositionsUnchanged) {
    const std::string key("\x00\x10", 2);
    std::string frame = "abcdef";
    cryptBuffer(frame, key);
    // 'b' 0x62 becomes 0x72 'r', 'd' 0x64 becomes 0x74 't', 'f' 0x66 becomes 0x76 'v'.
    EXPECT_EQ(frame, "arctev"); // bytes 1, 3, 5 unchanged; 2, 4, 6 with 0x10
}

TEST(CryptBuffer, EmptyKeyAndLengthLimits) {
    std::string frame = "plain";
    // An empty key leaves the buffer as it is rather than dividing by a key length of zero.
    cryptBuffer(frame, "");
    EXPECT_EQ(frame, "plain");

    std::string part = "abcdef";
    // XOR with 0x20 turns the lowercase letters uppercase, so the case of each byte shows whether
    // it was touched.
    cryptBuffer(part.data(), std::string(1, '\x20'), 3); // only the given length
    EXPECT_EQ(part, "ABCdef");

    // Only the first kReceiveBufferSize bytes of an oversized buffer are enciphered; the ten bytes
    // past it stay 'a'.
    std::string big(kReceiveBufferSize + 10, 'a');
    cryptBuffer(big, std::string(1, '\x20'));
    EXPECT_EQ(big.find_first_not_of('A'), kReceiveBufferSize); // cut to 64001 bytes
    EXPECT_EQ(big.substr(kReceiveBufferSize), std::string(10, 'a'));
    cryptBuffer(nullptr, "k", 10); // nothing to do, no crash
}

TEST(SetCkey, MaskWrapsAfterItsThirteenthCharacter) {
    const std::string mask = "abcdefghijklm";
    // Material of zero bytes gives the mask itself, repeated: key byte 14 uses mask character 1.
    const std::string frame = serverFrame("SETCKEY   " + std::string(20, '\0'));
    // 19 header bytes: 6 length digits, 3 code digits and the 10-character word.
    ASSERT_EQ(frame.size() - 19, 20u);
    const std::string key = keyFromSetCkey(frame, mask);
    EXPECT_EQ(key, "abcdefghijklmabcdefg");
    EXPECT_EQ(key[13], mask[0]);
}

TEST(SetCkey, UnmasksByteWise) {
    const std::string mask = "abcdefghijklm";
    std::string material = "0123456789ABCDEF";
    std::string expected = material;
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>(expected[i] ^ mask[i % 13]);
    // Key byte i is material byte i XOR mask byte i modulo 13.
    EXPECT_EQ(keyFromSetCkey(serverFrame("SETCKEY   " + material), mask), expected);
    // Material equal to the mask gives a key of zero bytes: a valid key.
    EXPECT_EQ(keyFromSetCkey(serverFrame("SETCKEY   " + mask), mask), std::string(13, '\0'));
}

TEST(SetCkey, NoMaterialGivesNoKey) {
    // An empty word, a word cut short and an empty string all give an empty key.
    EXPECT_EQ(keyFromSetCkey(serverFrame("SETCKEY   "), "abcdefghijklm"), "");
    EXPECT_EQ(keyFromSetCkey(serverFrame("SETCKEY"), "abcdefghijklm"), "");
    EXPECT_EQ(keyFromSetCkey("", "abcdefghijklm"), "");
}

TEST(SetNewCkey, MaterialIsTheKeyAsItIs) {
    EXPECT_EQ(keyFromSetNewCkey(serverFrame("SETNEWCKEYs3cr3t key")), "s3cr3t key");
    // The material starts right after the ten characters of "SETNEWCKEY"; a zero byte in it is
    // kept.
    EXPECT_EQ(keyFromSetNewCkey(serverFrame(std::string("SETNEWCKEY\0k", 12))), std::string("\0k", 2));
    EXPECT_EQ(keyFromSetNewCkey(serverFrame("SETNEWCKEY")), "");
}

TEST(KeyChanged, OnlyAKnownDifferentKeyCounts) {
    struct Case {
        std::string current, forMessage;
        bool changed;
    };
    // A blank or empty current key never counts as changed; a known current key changes for any
    // other key, even an empty one.
    for (const Case& c : {Case{"", "key", false}, Case{"   ", "key", false}, Case{"key", "key", false},
                          Case{"key", "other", true}, Case{"key", "", true}, Case{"", "", false}})
        EXPECT_EQ(keyChanged(c.current, c.forMessage), c.changed) << c.current << "/" << c.forMessage;
}

} // namespace
