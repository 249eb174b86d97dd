/*
 * Turns a folder information record into six sentences by filling the templates with counts,
 * periods and unit words.
 */
#include "browse/FolderInfoText.h"

#include "texts/Templates.h"

namespace rr::browse {

// Only a period of exactly 1 takes the singular, so 0 takes the plural. An unknown unit letter is
// returned as it stands.
std::string unitWord(std::string_view unit, std::int64_t period, const FolderInfoTemplates& t) {
    const bool one = period == 1;
    if (unit == "D") return one ? t.day : t.days;
    if (unit == "W") return one ? t.week : t.weeks;
    if (unit == "M") return one ? t.month : t.months;
    if (unit == "Y") return one ? t.year : t.years;
    return std::string(unit);
}

FolderInfoSentences folderInfoSentences(const FolderInfo& info, ListPage page, const FolderInfoTemplates& t) {
    using texts::fillTemplate;
    // Only the folder page speaks of a single report; the date and name pages always count.
    const bool folderPage = page == ListPage::Folder;
    FolderInfoSentences s;
    // On the folder page, a count of 1 selects avn. Any other count, or any count on the date or
    // name pages, selects av1. For example, a date page with one available report still uses av1.
    s.available = fillTemplate(folderPage && info.availableCount == 1 ? t.avn : t.av1,
                               std::to_string(info.availableCount));
    s.shown =
        fillTemplate(folderPage && info.shownCount == 1 ? t.shn : t.sh1, std::to_string(info.shownCount));
    // The archived sentence has no singular form here, so ar1 serves every count and page.
    s.archived = fillTemplate(t.ar1, std::to_string(info.archivedCount));
    s.periodAvailable = fillTemplate(t.pav, std::to_string(info.availablePeriod),
                                     unitWord(info.availableUnit, info.availablePeriod, t));
    s.periodShown =
        fillTemplate(t.psh, std::to_string(info.shownPeriod), unitWord(info.shownUnit, info.shownPeriod, t));
    s.periodArchived = fillTemplate(t.par, std::to_string(info.archivedPeriod),
                                    unitWord(info.archivedUnit, info.archivedPeriod, t));
    return s;
}

} // namespace rr::browse
