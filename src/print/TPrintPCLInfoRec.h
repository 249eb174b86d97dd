// The header of a print job: the worker fills a working copy while it reads a start message and
// keeps a copy in the job's control block. Texts are byte strings as they came from the server
// (Windows-1252), trimmed where the field says so.
#pragma once

#include <cstdint>
#include <string>

namespace rr::print {

struct TPrintPCLInfoRec {
    std::string orderText;          // order number as received (10 digits)
    std::string clientId;           // the client number of the login (3 characters)
    std::string orientation;        // "P" portrait, "L" landscape, "X" raw image placement
    std::string boldFont;           // "Y": the base font is bold
    std::int32_t image1Size = 0;    // expected size in bytes of background image 1
    std::int32_t image2Size = 0;    // ... of background image 2
    std::int32_t formImageSize = 0; // ... of the form image
    bool isLinePrinter = false;
    bool unusedFlag = false; // always false
    bool fetchImage1 = false;
    bool fetchImage2 = false;
    bool fetchFormImage = false;
    bool formFeedOnNewPage = false; // line printer: form feed where a line starts a new page
    bool formFeedAtEnd = false;     // line printer: form feed after the last line
    std::string printerName;
    std::string fontName;
    std::string image1Name; // server name of background image 1 (also of the form image)
    std::string image2Name;
    std::string image1Type; // "png"
    std::string image2Type; // "png"
    std::string image1File; // local file of background image 1
    std::string image2File;
    std::string formImageFile;
    std::string text50; // the text fields of the message, trimmed; stored, not printed
    std::string text32;
    std::string text16;
    std::int64_t jobNumberValue = 0; // page jobs: the job number; label jobs: the arrival time
    std::int32_t fontSize = 0;       // points
    std::int32_t topMargin = 0;      // 1/1200 inch
    std::int32_t leftMargin = 0;
    std::int32_t imageTop = 0;
    std::int32_t imageLeft = 0;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t lineHeight = 0; // printer units; 0: the height of "I" in the current font
    std::int32_t sixDigitValue = 0;
    std::int32_t linesPerPage = 0;
    bool markup = false; // the lines are print markup
};

} // namespace rr::print
