// The texts the print client sends to the server while a job advances: acceptance, picture
// requests, completion, failure, give-back, and the log lines about control blocks. Each builder
// gives the exact command text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rr::print {

// "ACPTPRTPCL" (or "ACPTPRTFIL" for file jobs) + order text + job number zero-filled to 10.
std::string acceptReply(bool isFile, std::string_view orderText, std::int64_t jobNumber);
// "GETIMAGE  " + "0000000000" + client id (3) + image name (16) + image type (8), blank-padded.
std::string getImageRequest(std::string_view clientId, std::string_view imageName,
                            std::string_view imageType);
// "PRTPCLOK  " + "2" + order text.
std::string printedReport(std::string_view orderText);
// The error text of the failure report for a file job ("PRINTFILE "): this client has no output
// for file jobs.
inline constexpr std::string_view kFileJobsNotPrinted = "(FIL) this client does not print file jobs";
// "PRINTERR  " + order text + error text padded with blanks to 200.
std::string printErrorReport(std::string_view orderText, std::string_view errorText);
// "PRINT     " + order number zero-filled to 10: the job goes back to the server.
std::string giveBackReport(std::int64_t orderNumber);
// "WRITELOG  ERROR: no free ControlBlock: " + order.
std::string noFreeControlBlockLog(std::string_view order);

} // namespace rr::print
