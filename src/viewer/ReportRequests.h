// The requests of report retrieval and the page viewer, each built field by field. Texts travel in
// the server character set and are padded by bytes; numbers are zero-filled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rr::viewer {

// "RIRORIDI  GETREPORT " + user /16 + company /3 + report number /10 + order number /10 + first
// page /8 + number of pages /8: 75.
std::string reportPagesRequest(std::string_view userId, std::string_view company, std::string_view reportNr10,
                               std::string_view orderNr10, std::int64_t firstPage, std::int64_t pageCount);
// "RIRORIDI  REPORTTS  " + order number /10 + view code /2 + row /5 + 3 blanks: 40.
std::string timestampRequest(std::string_view orderNr10, std::string_view viewCode, std::int64_t row);
// "RIRORIDI  GETREPCONV" + user /16 + company /3 + report number /10 + order number /10: 59.
std::string convertedRequest(std::string_view userId, std::string_view company, std::string_view reportNr10,
                             std::string_view orderNr10);
// "RIRORIDI  GETANNO   " + company /3 + order number /10: 33.
std::string annotationRequest(std::string_view company, std::string_view orderNr10);
// "RIRORIDI  GETPAGE   " + user /16 + company /3 + "0000000000" + order number /10 + page /8: 67.
std::string pageRequest(std::string_view userId, std::string_view company, std::string_view orderNr10,
                        std::int64_t page);

// The interface's text (UTF-8) in the server character set: the twelve letters that the client
// converts on the way in go back to their single bytes; every other byte stays as it is.
std::string toServerText(std::string_view utf8);

} // namespace rr::viewer
