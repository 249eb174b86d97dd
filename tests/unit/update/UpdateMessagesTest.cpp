/*
 * Pins the update protocol's request texts byte for byte and checks the answer readers on valid,
 * cut and unreadable input. The readers report bad input through flags and sentinels such as -1
 * instead of failing.
 */
#include "update/UpdateMessages.h"

#include <gtest/gtest.h>

#include "support/WireFrames.h"

namespace rr::test {
namespace {

using namespace rr::update;

TEST(UpdateMessages, RequestsByteForByte) {
    EXPECT_EQ(updateCheckRequest(), "CHKUPDATE2V1        ");
    // The file id and the part number each take five zero-padded digits after the ten-character
    // command.
    EXPECT_EQ(partRequest(17, 3), "GETSWPART 0001700003");
    EXPECT_EQ(updateProgramRequest(), "GETUPDPROG");
    EXPECT_EQ(aliveAfterUpdate(), "ALIVE     00000");
}

TEST(UpdateMessages, Announcement) {
    struct Case {
        std::string text;
        bool offered, malformed;
        int interval, fileId;
        std::vector<int> parts;
    };
    // After the Y flag and the V1 version come eight blanks and five-digit fields: interval, file
    // id, part count, then the part numbers, so 00300 00017 00002 00005 00009 gives interval 300,
    // file 17 and parts 5 and 9.
    const std::vector<Case> cases{
        {cmd("CHKUPDATE2", "YV1        0030000017000020000500009"), true, false, 300, 17, {5, 9}},
        {cmd("CHKUPDATE2", "NV1        0030000017000020000500009"), false, false, 0, 0, {}},
        {cmd("CHKUPDATE2", "YV2        0030000017000020000500009"), false, false, 0, 0, {}},
        {cmd("CHKUPDATE2", "YV1        0030000017000030000500009"), true, true, 300, 17, {5, 9}}, // one short
        {cmd("CHKUPDATE2", "YV1        0030x000170000100005"), true, true, 0, 17, {}},
        {cmd("CHKUPDATE2", "Y"), false, false, 0, 0, {}},
        {"", false, false, 0, 0, {}},
    };
    // A count of three with two parts present marks the text malformed but keeps what was read; an
    // unreadable interval leaves it at zero with no parts while the file id is still read;
    // anything but Y with V1 is not offered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Announcement a = parseAnnouncement(c.text);
        EXPECT_EQ(a.offered, c.offered);
        // The other fields mean nothing unless an update is offered.
        if (!a.offered) continue;
        EXPECT_EQ(a.malformed, c.malformed);
        EXPECT_EQ(a.intervalMs, c.interval);
        EXPECT_EQ(a.fileId, c.fileId);
        EXPECT_EQ(a.parts, c.parts);
    }
}

TEST(UpdateMessages, PartAnswer) {
    // The answer's bytes view the command text: it must outlive them.
    const std::string text = cmd("GETSWPART", std::string("000170000300004ab\0d", 19));
    PartAnswer p = parsePartAnswer(text);
    EXPECT_EQ(p.partNr, 3);
    EXPECT_EQ(p.bytes, std::string_view("ab\0d", 4));
    EXPECT_FALSE(p.shortPiece);
    p = parsePartAnswer(cmd("GETSWPART", "000170000300009ab"));
    // A length of 9 with only two bytes present is flagged, not refused.
    EXPECT_TRUE(p.shortPiece);
    // An unreadable number gives part number -1.
    EXPECT_EQ(parsePartAnswer(cmd("GETSWPART", "00017000x300001a")).partNr, -1);
    EXPECT_EQ(parsePartAnswer("").partNr, -1);
}

TEST(UpdateMessages, TransferChunksOfTheThreeForms) {
    // Program form: S, an eight-digit size, then the name; the installation form has ten blanks
    // between the flag and the size or piece, and the file form has none.
    TransferChunk c = parseTransferChunk(cmd("GETPROGRAM", "S00001234roViravIzavaz"), TransferForm::Program);
    EXPECT_EQ(c.kind, TransferChunk::Kind::Start);
    EXPECT_EQ(c.announcedSize, 1234);
    EXPECT_EQ(c.name, "roViravIzavaz");
    c = parseTransferChunk(cmd("GETUPDATE", "S          00000099setup.bin"), TransferForm::Installation);
    EXPECT_EQ(c.announcedSize, 99);
    EXPECT_EQ(c.name, "setup.bin");
    const std::string installationPiece = cmd("GETUPDATE", "N          piece");
    EXPECT_EQ(parseTransferChunk(installationPiece, TransferForm::Installation).bytes, "piece");
    const std::string filePiece = cmd("GETFILE", "Npiece");
    EXPECT_EQ(parseTransferChunk(filePiece, TransferForm::File).bytes, "piece");
    // An unreadable size reads as -1.
    EXPECT_EQ(parseTransferChunk(cmd("GETFILE", "S0000x000a"), TransferForm::File).announcedSize, -1);
    EXPECT_EQ(parseTransferChunk(cmd("GETFILE", "E"), TransferForm::File).kind, TransferChunk::Kind::End);
    EXPECT_EQ(parseTransferChunk(cmd("GETFILE", "Q"), TransferForm::File).kind, TransferChunk::Kind::Unknown);
}

TEST(UpdateMessages, NoUpdateVersionOnlyFromALongEnoughText) {
    // The version is the text's leading field; a text no longer than the version itself gives
    // none.
    EXPECT_EQ(parseNoUpdate(cmd("NOUPDATE", "2.0.0.1      XXX")).updateProgramVersion, "2.0.0.1");
    EXPECT_EQ(parseNoUpdate(cmd("NOUPDATE", "2.0.0.1")).updateProgramVersion, "");
}

} // namespace
} // namespace rr::test
