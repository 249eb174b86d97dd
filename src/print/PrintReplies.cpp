/*
 * Builds each outgoing command text by joining a fixed ten-character command word with fixed-width
 * fields, so every field sits at a set position.
 */
#include "print/PrintReplies.h"

#include "common/Text.h"
#include "net/LogCommands.h"

namespace rr::print {

std::string acceptReply(bool isFile, std::string_view orderText, std::int64_t jobNumber) {
    return std::string(isFile ? "ACPTPRTFIL" : "ACPTPRTPCL") + std::string(orderText) +
           zeroPad(jobNumber, 10);
}

std::string getImageRequest(std::string_view clientId, std::string_view imageName,
                            std::string_view imageType) {
    // Ten zeros fill the order field, so client id, image name and image type start at offsets 20,
    // 23 and 39, and the text is 47 characters long.
    return "GETIMAGE  0000000000" + padText(clientId, 3) + padText(imageName, 16) + padText(imageType, 8);
}

std::string printedReport(std::string_view orderText) {
    // The "2" sits at position 10, so the order text starts at 11.
    return "PRTPCLOK  2" + std::string(orderText);
}

std::string printErrorReport(std::string_view orderText, std::string_view errorText) {
    return "PRINTERR  " + std::string(orderText) + padText(errorText, 200);
}

std::string giveBackReport(std::int64_t orderNumber) {
    return "PRINT     " + zeroPad(orderNumber, 10);
}

std::string noFreeControlBlockLog(std::string_view order) {
    return std::string(net::LogCommands::kNoFreeControlBlock) + std::string(order);
}

} // namespace rr::print
