// The folder information window's sentences: how many reports of the listed folder are available,
// shown and archived, and for how long they stay available, shown and until they are archived. The
// texts are templates (hidden labels of the window, so that the language texts translate them);
// the counts take the singular templates only on the folder page, for exactly 1, and a period of
// exactly 1 takes the singular unit word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "browse/FolderInfo.h"
#include "browse/ListPage.h"

namespace rr::browse {

// The templates as the window holds them; the defaults are the window's design texts.
struct FolderInfoTemplates {
    std::string av1 = "&parm reports are available";
    std::string avn = "&parm report is available";
    std::string sh1 = "&parm reports are shown";
    std::string shn = "&parm report is shown";
    std::string ar1 = "&parm reports are archived";
    std::string pav = "&parm1 &parm2 available";
    std::string psh = "&parm1 &parm2 shown";
    std::string par = "after &parm1 &parm2 archived";
    std::string day = "day", days = "days";
    std::string week = "week", weeks = "weeks";
    std::string month = "month", months = "months";
    std::string year = "year", years = "years";
};

struct FolderInfoSentences {
    std::string available, shown, archived;                   // lblAvailable, lblShow, lblArchived
    std::string periodAvailable, periodShown, periodArchived; // lblPeriodAvailable, ...Show, ...Archived
};

// The unit word of "D", "W", "M" or "Y", singular for a period of exactly 1; any other letter is
// shown as it came (a unit the client does not know is still told).
std::string unitWord(std::string_view unit, std::int64_t period, const FolderInfoTemplates& t);

FolderInfoSentences folderInfoSentences(const FolderInfo& info, ListPage page, const FolderInfoTemplates& t);

} // namespace rr::browse
