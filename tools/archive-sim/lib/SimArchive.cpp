/*
 * Builds the simulated archive from a data folder and answers the browsing queries over it. `load`
 * reads folders.tsv, adds folders for directories it does not describe, reads reports.tsv, adds
 * reports for unnamed .txt files, numbers reports that lack numbers, and ends with `index`.
 * `generate` appends made-up folders whose reports are never stored; `reportsOf` computes them on
 * each call. `folderList`, `reportList` and `findReport` read `folders_`, `reports_` and
 * `byFolder_`, so `index` must run after either vector changes. Times are seconds counted from
 * `daysFromCivil`'s day zero, and `dayOf` turns them back into "dd.mm.yyyy".
 */
#include "SimArchive.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "SimTsv.h"
#include "WireText.h"
#include "common/Text.h"

namespace rr::sim {

namespace {

constexpr std::int64_t kDay = 86400;
// Made-up order numbers are this base plus folder index times report count plus report index,
// taken modulo 10^10 so they always fill 10 digits.
constexpr std::int64_t kGeneratedOrderBase = 5000000000; // order numbers of made-up reports
// Folder i goes to group i / 500 + 1, so folders 0-499 are "Gruppe 001" and folder 500 starts
// "Gruppe 002".
constexpr std::size_t kGroupSize = 500;                  // made-up folders per group

// Counts days with the year shifted to begin in March, so the leap day is the year's last day; era
// splits years into 400-year cycles and rounds down for negative years. For m=3 the month term is
// (153*0+2)/5 = 0; for m=1 it is (153*10+2)/5 = 306, placing January after the ten months from
// March.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string digits(std::uint64_t v, std::size_t width) {
    return zeroFill(v, width);
}

// Keeps only letters and digits, raised to upper case, and stops at six: "q1-report" gives
// "Q1REPO". A name with none of them gets "FOLDER".
std::string upperId(std::string_view dir) {
    std::string id;
    for (char c : dir) {
        if (id.size() == 6) break;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) id.push_back(c);
    }
    return id.empty() ? "FOLDER" : id;
}

// Pages of a report text: lines whose carriage-control character is "1"; at least one.
int countPages(const std::filesystem::path& file) {
    // A file that cannot be opened reads no lines and still counts as one page; only each line's
    // first byte is looked at.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    int pages = 0;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '1') ++pages;
    return pages < 1 ? 1 : pages;
}

// A name from the data folder stays inside its directory.
bool plainFileName(std::string_view name) {
    // Rejecting ".", ".." and both slash kinds means joining the name onto a directory always
    // names an entry directly inside it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

} // namespace

// Accepts exactly "yyyy-mm-dd" (10 characters), "yyyy-mm-dd hh:mm" (16) or "yyyy-mm-dd hh:mm:ss"
// (19); missing parts count as zero, and seconds is left untouched on failure.
bool SimArchive::readTime(std::string_view t, std::int64_t& seconds) {
    // Reads n digits from pos into out; fails if the text is too short or any character is not a
    // digit.
    const auto num = [&](std::size_t pos, std::size_t n, int& out) {
        if (pos + n > t.size()) return false;
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!num(0, 4, y) || t.size() < 10 || t[4] != '-' || !num(5, 2, mo) || t[7] != '-' || !num(8, 2, d))
        return false;
    if (t.size() > 10) {
        if (t.size() < 16 || t[10] != ' ' || !num(11, 2, h) || t[13] != ':' || !num(14, 2, mi)) return false;
        // Past 16 characters, only the full 19-character form with a ':' at index 16 is allowed.
        if (t.size() > 16 && (t.size() != 19 || t[16] != ':' || !num(17, 2, s))) return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    // A time part "08:30" adds 8*3600 + 30*60 = 30600 seconds to the day's start.
    seconds =
        daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * kDay + h * 3600 + mi * 60 + s;
    return true;
}

std::string SimArchive::dayOf(std::int64_t seconds) {
    // Rounds toward the earlier day for negative times: seconds -1 gives (-1 - 86400 + 1) / 86400
    // = -1, the day before day zero.
    std::int64_t z = (seconds >= 0 ? seconds : seconds - kDay + 1) / kDay + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return digits(d, 2) + "." + digits(m, 2) + "." + digits(static_cast<std::uint64_t>(y), 4);
}

// Each bad row adds one message to problems, naming the first check it failed, and is skipped.
// Folders are read before reports, because a report stores its folder's index.
void SimArchive::load(const std::filesystem::path& dataFolder, const std::vector<std::string>& companies,
                      std::vector<std::string>& problems) {
    const auto known = [&](const std::string& c) {
        return std::find(companies.begin(), companies.end(), c) != companies.end();
    };
    // Returns folders_.size() when no folder matches; callers compare against it.
    const auto find = [&](const std::string& company, const std::string& dir) -> std::size_t {
        for (std::size_t i = 0; i < folders_.size(); ++i)
            if (folders_[i].company == company && folders_[i].dir == dir) return i;
        return folders_.size();
    };
    const auto numberTaken = [&](const std::string& company, std::int64_t nr) {
        return std::any_of(folders_.begin(), folders_.end(),
                           [&](const SimFolder& f) { return f.company == company && f.nr == nr; });
    };

    SimTsv ft;
    if (ft.read(dataFolder / "folders.tsv")) {
        for (const auto& r : ft.rows()) {
            SimFolder f;
            f.company = ft.get(r, "company");
            f.dir = ft.get(r, "folder");
            f.nr = toIntOr(ft.get(r, "nr"), -1);
            f.id = ft.get(r, "id");
            f.name = ft.get(r, "name");
            f.group = ft.get(r, "group");
            const std::string o = ft.get(r, "orientation");
            f.orientation = o.empty() ? "P" : o;
            f.available = ft.get(r, "available");
            f.shown = ft.get(r, "shown");
            f.archived = ft.get(r, "archived");
            // A folder must belong to a listed company and have a number from 1 to 99999 that the
            // same company does not use yet.
            if (!known(f.company)) {
                problems.push_back(ft.where(r) + "unknown company \"" + f.company + "\"; skipped");
            } else if (f.nr < 1 || f.nr > 99999 || numberTaken(f.company, f.nr)) {
                problems.push_back(ft.where(r) +
                                   "folder number must be 1-99999 and unique per company; skipped");
            } else if (f.id.empty() || f.id.size() > 6 || !plainFileName(f.dir)) {
                problems.push_back(ft.where(r) +
                                   "needs a folder directory name and an id of 1-6 characters; skipped");
            } else if (utf8ToCp1252(f.name).size() > 99 || utf8ToCp1252(f.group).size() > 99) {
                problems.push_back(ft.where(r) + "name and group must be at most 99 characters; skipped");
            } else if (f.orientation != "P" && f.orientation != "L") {
                problems.push_back(ft.where(r) + "orientation must be P or L; skipped");
            } else if (find(f.company, f.dir) != folders_.size()) {
                problems.push_back(ft.where(r) + "folder " + f.dir + " is listed twice; skipped");
            } else {
                folders_.push_back(std::move(f));
            }
        }
    }

    // Directories that folders.tsv does not describe are folders too.
    const std::filesystem::path root = dataFolder / "folders";
    // Errors are kept in ec rather than thrown: a company without a directory simply gets no extra
    // folders.
    std::error_code ec;
    for (const std::string& company : companies) {
        std::vector<std::string> dirs;
        for (const auto& e : std::filesystem::directory_iterator(root / company, ec))
            if (e.is_directory()) dirs.push_back(e.path().filename().string());
        // Sorting makes the numbering below the same on every run, whatever order the file system
        // lists entries in.
        std::sort(dirs.begin(), dirs.end());
        for (const std::string& dir : dirs) {
            if (find(company, dir) != folders_.size()) continue;
            SimFolder f;
            f.company = company;
            f.dir = dir;
            f.id = upperId(dir);
            f.name = dir;
            f.group = "Reports";
            // Takes the lowest free number: if 1, 2 and 4 are taken, the folder gets 3.
            for (f.nr = 1; numberTaken(company, f.nr);)
                ++f.nr;
            folders_.push_back(std::move(f));
        }
    }

    // Caches page counts per file, so a file listed by several rows is read once.
    std::map<std::filesystem::path, int> pages;
    const auto pagesOf = [&](const std::filesystem::path& file) {
        auto it = pages.find(file);
        if (it == pages.end()) it = pages.emplace(file, countPages(file)).first;
        return it->second;
    };
    std::set<std::string> orderNrs;
    // Records each folder and file that reports.tsv names, so the directory scan below does not
    // add them a second time.
    std::set<std::pair<std::size_t, std::string>> named; // folder, file
    SimTsv rt;
    if (rt.read(dataFolder / "reports.tsv")) {
        for (const auto& r : rt.rows()) {
            const std::size_t folder = find(rt.get(r, "company"), rt.get(r, "folder"));
            const std::string file = rt.get(r, "file");
            SimReport rep;
            rep.folder = folder;
            rep.name = rt.get(r, "name");
            rep.converted = rt.get(r, "converted") == "Y";
            rep.orderNr = rt.get(r, "orderNr");
            rep.reportNr = rt.get(r, "reportNr");
            rep.section = rt.get(r, "section");
            rep.description = rt.get(r, "description");
            if (folder == folders_.size()) {
                problems.push_back(rt.where(r) + "no folder " + rt.get(r, "folder") + " of company " +
                                   rt.get(r, "company") + "; skipped");
            } else if (!readTime(rt.get(r, "published"), rep.published)) {
                problems.push_back(rt.where(r) + "published must be yyyy-mm-dd hh:mm[:ss]; skipped");
            } else if (!plainFileName(file)) {
                problems.push_back(rt.where(r) +
                                   "file must be a file name of the folder's directory; skipped");
            } else if (rep.name.empty() || utf8ToCp1252(rep.name).size() > 99) {
                problems.push_back(rt.where(r) + "name must be 1-99 characters; skipped");
            } else if ((!rep.orderNr.empty() && (rep.orderNr.size() != 10 || !isDigits(rep.orderNr) ||
                                                 orderNrs.count(rep.orderNr))) ||
                       (!rep.reportNr.empty() && (rep.reportNr.size() != 10 || !isDigits(rep.reportNr)))) {
                problems.push_back(rt.where(r) +
                                   "orderNr and reportNr are 10 digits, orderNr unique; skipped");
            } else {
                const SimFolder& f = folders_[folder];
                rep.file = root / f.company / f.dir / file;
                // A missing file still yields a listed report; only its page count is not read
                // here.
                if (!std::filesystem::is_regular_file(rep.file, ec))
                    problems.push_back(rt.where(r) + "file " + file + " is missing; listed without text");
                else
                    rep.pages = pagesOf(rep.file);
                if (!rep.orderNr.empty()) orderNrs.insert(rep.orderNr);
                named.insert({folder, file});
                reports_.push_back(std::move(rep));
            }
        }
    }

    // Files that reports.tsv does not name are reports published on 1 May 2024, a minute apart.
    std::int64_t minute = 0;
    // The minute counter runs across all folders, so every scanned report gets its own time, one
    // minute after the one before, from 08:00 on.
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        std::vector<std::filesystem::path> files;
        for (const auto& e :
             std::filesystem::directory_iterator(root / folders_[i].company / folders_[i].dir, ec))
            if (e.is_regular_file() && e.path().extension() == ".txt" &&
                !named.count({i, e.path().filename().string()}))
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            SimReport rep;
            rep.folder = i;
            rep.name = file.stem().string();
            // The eighth hour, 8 * 3600, is the start time; `minute++` moves each later file on by
            // 60 seconds.
            rep.published = daysFromCivil(2024, 5, 1) * kDay + 8 * 3600 + 60 * minute++;
            rep.file = file;
            rep.pages = pagesOf(file);
            reports_.push_back(std::move(rep));
        }
    }

    // Numbers for the reports that have none: order numbers from 1000001 on, not taken yet.
    std::uint64_t next = 1000001;
    // Report numbers made here are the folder number times 1000 plus a running count of that
    // folder's numberless reports: the third in folder 12 gets "0000012003".
    std::map<std::size_t, std::uint64_t> perFolder;
    for (SimReport& rep : reports_) {
        if (rep.orderNr.empty()) {
            // Skips numbers reports.tsv already used: if "0001000001" is taken, the first
            // generated one is "0001000002".
            while (orderNrs.count(digits(next, 10)))
                ++next;
            rep.orderNr = digits(next++, 10);
            orderNrs.insert(rep.orderNr);
        }
        if (rep.reportNr.empty())
            rep.reportNr = digits(
                static_cast<std::uint64_t>(folders_[rep.folder].nr) * 1000 + ++perFolder[rep.folder], 10);
    }
    index();
}

// Numbering continues after the highest folder number the company already has.
void SimArchive::generate(std::size_t count, std::size_t reportsPerFolder, const std::string& company) {
    std::int64_t nr = 0;
    for (const SimFolder& f : folders_)
        if (f.company == company) nr = std::max(nr, f.nr);
    for (std::size_t i = 0; i < count; ++i) {
        SimFolder f;
        f.company = company;
        // Folder numbers have 5 digits: an archive of more than 99999 folders repeats them.
        f.nr = (nr + static_cast<std::int64_t>(i)) % 99999 + 1;
        f.group = "Gruppe " + digits(i / kGroupSize + 1, 3);
        f.id = "G" + digits(i % 100000, 5);
        f.name = "Generert mappe " + std::to_string(i + 1);
        // Every third folder, starting with the first, is landscape.
        f.orientation = i % 3 == 0 ? "L" : "P";
        // A nonzero count marks the folder as made up: reportsOf computes its reports, and
        // reports_ holds none for it.
        f.generatedReports = reportsPerFolder;
        folders_.push_back(std::move(f));
    }
    // Rebuilds byFolder_ so it has an empty entry for each new folder, which folderList indexes.
    index();
}

// Lists, for each folder index, the positions of its stored reports in reports_, in their load
// order.
void SimArchive::index() {
    byFolder_.assign(folders_.size(), {});
    for (std::size_t i = 0; i < reports_.size(); ++i)
        byFolder_[reports_[i].folder].push_back(i);
}

// Returns copies; the made-up reports are built anew on every call.
std::vector<SimReport> SimArchive::reportsOf(std::size_t folder) const {
    std::vector<SimReport> out;
    const SimFolder& f = folders_[folder];
    if (f.generatedReports > 0) {
        // Made-up reports: one a day over twelve weeks from 1 March 2024, spread by folder.
        const std::int64_t start = daysFromCivil(2024, 3, 1) * kDay + 8 * 3600;
        const auto m = static_cast<std::int64_t>(f.generatedReports);
        out.reserve(f.generatedReports);
        for (std::int64_t k = 0; k < m; ++k) {
            SimReport r;
            r.folder = folder;
            r.name = "Rapport " + std::to_string(k + 1) + " " + f.id;
            // The day is (folder + 7k) mod 84 days after the start, plus k mod 600 minutes: folder
            // 3, k=2 gives day 17 at 08:02.
            r.published = start + ((static_cast<std::int64_t>(folder) + 7 * k) % 84) * kDay + (k % 600) * 60;
            // Every fourth made-up report, starting with the first, is marked converted.
            r.converted = k % 4 == 0;
            // For folder 10 with 50 reports, k=3 gives 5000000503; the report number repeats the
            // order number.
            const auto n =
                static_cast<std::uint64_t>(kGeneratedOrderBase + static_cast<std::int64_t>(folder) * m + k);
            r.orderNr = digits(n % 10000000000ULL, 10);
            r.reportNr = r.orderNr;
            // Page counts cycle from 1 to 250.
            r.pages = static_cast<int>(1 + k % 250);
            out.push_back(std::move(r));
        }
        return out;
    }
    for (std::size_t i : byFolder_[folder])
        out.push_back(reports_[i]);
    return out;
}

// View 'D' gives one entry per folder and publishing day with that day's report count; any other
// view gives one entry per folder with its total. The entries point into folders_, so they hold
// only while folders_ is unchanged.
std::vector<SimArchive::Entry>
SimArchive::folderList(char view, const std::function<bool(std::string_view)>& allowed) const {
    std::vector<Entry> out;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        const SimFolder& f = folders_[i];
        if (!allowed(f.company)) continue;
        if (view != 'D') {
            const std::size_t n = f.generatedReports > 0 ? f.generatedReports : byFolder_[i].size();
            out.push_back({&f, {}, static_cast<std::int64_t>(n)});
            continue;
        }
        std::map<std::int64_t, std::int64_t> days; // day -> reports
        for (const SimReport& r : reportsOf(i))
            ++days[r.published >= 0 ? r.published / kDay : 0];
        for (const auto& [day, n] : days)
            out.push_back({&f, dayOf(day * kDay), n});
    }
    const auto key = [](const Entry& e) {
        // "dd.mm.yyyy" as yyyymmdd, for the newest day first.
        return e.date.size() == 10 ? e.date.substr(6, 4) + e.date.substr(3, 2) + e.date.substr(0, 2) : e.date;
    };
    // 'F' sorts by group, id and company, 'N' by id and company; other views sort newest day first
    // and then by id. Entries without a date share an empty key, so only id decides. stable_sort
    // keeps folder order on full ties.
    std::stable_sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) {
        const SimFolder& x = *a.folder;
        const SimFolder& y = *b.folder;
        if (view == 'F') return std::tie(x.group, x.id, x.company) < std::tie(y.group, y.id, y.company);
        if (view == 'N') return std::tie(x.id, x.company) < std::tie(y.id, y.company);
        const std::string ka = key(a), kb = key(b);
        if (ka != kb) return ka > kb;
        return std::tie(x.id, x.company) < std::tie(y.id, y.company);
    });
    return out;
}

// Answers from the first folder of the company with that number; made-up numbers repeat past
// 99999, so a later folder with the same number is not reached.
std::vector<SimReport> SimArchive::reportList(std::string_view company, std::int64_t nr, char view,
                                              std::string_view date) const {
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i].company != company || folders_[i].nr != nr) continue;
        std::vector<SimReport> out = reportsOf(i);
        // For view 'D', date must use dayOf's "dd.mm.yyyy" form, or nothing matches.
        if (view == 'D')
            out.erase(std::remove_if(out.begin(), out.end(),
                                     [&](const SimReport& r) { return dayOf(r.published) != date; }),
                      out.end());
        // Newest first; reports with equal times keep the order reportsOf gave them.
        std::stable_sort(out.begin(), out.end(),
                         [](const SimReport& a, const SimReport& b) { return a.published > b.published; });
        return out;
    }
    // Unknown company or number gives an empty list.
    return {};
}

// Searches only stored reports, first match wins: made-up reports from generated folders are never
// found here.
const SimReport* SimArchive::findReport(std::string_view orderNr) const {
    for (const SimReport& r : reports_)
        if (r.orderNr == orderNr) return &r;
    return nullptr;
}

} // namespace rr::sim
