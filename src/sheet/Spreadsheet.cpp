/*
 * Drives the converted-report page. It takes a report from the viewer's events or from the chunked
 * "GETREPCONV" answer, fills the grid table and the text buffer, and keeps the task's CSV and
 * definition file in the temp folder in step with what is shown. Those files then feed saving and
 * the workbook handed to the spreadsheet program. Each entry point sets the report, clears the
 * views and loads text_ and table_ before it reads the task files. The online answer spreads
 * across calls through onlineLoaded_, onlineDropping_ and onlineLinesDue_, so its start chunk must
 * come first.
 */
#include "sheet/Spreadsheet.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "common/Charset.h"
#include "common/ConfinedFolder.h"
#include "common/Files.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "sheet/ConvertedAnswer.h"
#include "sheet/ConvertedFile.h"
#include "sheet/Encoding.h"
#include "sheet/ExcelExport.h"
#include "sheet/TableFiles.h"
#include "viewer/Viewer.h"

namespace rr::sheet {

namespace {

// A function-local static shared by every Spreadsheet without a view, so view_ is never null and
// each call on it needs no check.
NullSpreadsheetView& nullView() {
    static NullSpreadsheetView v;
    return v;
}

// Same for the wait overlay: a null WaitView is replaced by this do-nothing one.
session::NullWaitView& nullWait() {
    static session::NullWaitView w;
    return w;
}

// Used whenever the constructor or setExportLook gets a null look.
const ExportLook& defaultLook() {
    static DefaultExportLook look;
    return look;
}

// The pieces of a line split at the delimiter, without the empty item splitText adds at the end.
std::vector<std::string> fieldsOf(std::string_view line, char delimiter) {
    // The view spans only the local delimiter char, which outlives the call. An empty result from
    // splitText stays empty.
    auto fields = splitText(std::string_view(&delimiter, 1), line);
    if (!fields.empty()) fields.pop_back();
    return fields;
}

} // namespace

// A null look falls back to the defaults; view and wait start on the do-nothing objects until
// setView and setWaitView run.
Spreadsheet::Spreadsheet(const core::FeatureContext& context, const ExportLook* look,
                         SpreadsheetOptions options)
    : sender_(context.sender), settings_(context.settings), host_(context.host),
      tempFolder_(context.folders.tempFolder), look_(look ? look : &defaultLook()), view_(&nullView()),
      wait_(&nullWait()), program_(context.settings, context.sender, std::move(options.program)),
      converter_(context.folders.tempFolder, std::move(options.converterFinder),
                 std::move(options.converterRunner)) {}

void Spreadsheet::setWaitView(session::WaitView* wait) {
    wait_ = wait ? wait : &nullWait();
}

// Replays the current state onto the new view (cleared table and text, then text_ and the view
// mode), so a view attached after a report was loaded still shows it.
void Spreadsheet::setView(SpreadsheetView* view) {
    view_ = view ? view : &nullView();
    view_->tableReset();
    view_->textCleared();
    if (!text_.empty()) view_->textAppended(text_);
    view_->setSpreadsheetShown(spreadsheetShown_);
}

void Spreadsheet::setExportLook(const ExportLook* look) {
    look_ = look ? look : &defaultLook();
}

void Spreadsheet::attach(core::Registry& registry) {
    // The lambda captures this, so the Spreadsheet must outlive the registry's use of the handler.
    registry.answer("RIRORIDI", "GETREPCONV", [this](std::string_view data) { viewReportConverted(data); });
}

// ---------------------------------------------------------------------------------------------
// Files of the task

std::string Spreadsheet::taskBase() const {
    // The task name comes from the server's folder texts: it names files in the temp folder only.
    return safeFileName(report_.taskName);
}

// Rebuilt from report_.taskName on each call, so it follows the report that setReport stored last.
std::filesystem::path Spreadsheet::taskCsv() const {
    return tempFolder_ / (taskBase() + ".csv");
}

// Same base as taskCsv: both files of one task differ only in extension.
std::filesystem::path Spreadsheet::definitionFile() const {
    return tempFolder_ / (taskBase() + ".def");
}

std::optional<std::filesystem::path> Spreadsheet::nextWorkbook() const {
    // A nullopt from firstFreeName is passed on; openInSpreadsheetProgram then tells the user.
    const auto name = ConfinedFolder(tempFolder_).firstFreeName(taskBase(), ".xlsx", false);
    if (!name) return std::nullopt;
    return tempFolder_ / *name;
}

// ---------------------------------------------------------------------------------------------
// Hand-over from report retrieval

void Spreadsheet::follow(viewer::Viewer& viewer) {
    // Copies the ReportRef fields into a ConvertedReport in the order of its members.
    auto converted = [](const viewer::ReportRef& r) {
        return ConvertedReport{r.orderNr10, r.taskName, r.openExternally, r.reportName};
    };
    // The handler captures this; the events are told apart by their variant alternative, and any
    // other alternative is ignored.
    viewer.subscribe([this, converted](const viewer::ViewerEvent& event) {
        if (const auto* opening = std::get_if<viewer::ReportOpening>(&event)) {
            reportOpened(converted(opening->report));
        } else if (const auto* file = std::get_if<viewer::ConvertedFileArrived>(&event)) {
            showFromFile(file->textFile, file->header, converted(file->report));
        } else if (const auto* csv = std::get_if<viewer::CachedCsvReady>(&event)) {
            showCachedCsv(csv->cachedCsv, converted(csv->report));
        } else if (std::holds_alternative<viewer::ViewerCleared>(event)) {
            view_->setPageVisible(false);
        }
    });
    // Captures the viewer by reference, so the viewer must outlive this Spreadsheet. It also
    // replaces any check set through setConvertedAnswerCheck.
    answersCurrent_ = [&viewer] { return viewer.convertedAnswerStarts(); };
}

// Resetting the online flags here means a later chunk without a start is dropped at the early
// return in viewReportConverted.
void Spreadsheet::clearViews() {
    table_.clear();
    text_.clear();
    onlineLoaded_ = false;
    onlineOpenPending_ = false;
    view_->tableReset();
    view_->textCleared();
}

void Spreadsheet::setReport(const ConvertedReport& report) {
    report_ = report;
    view_->setTaskName(report_.taskName);
}

void Spreadsheet::reportOpened(const ConvertedReport& report) {
    setReport(report);
    // With cachedCsv_ empty, a CSV save refuses until another report is shown.
    cachedCsv_.clear();
    clearViews();
    view_->setPageVisible(false);
}

void Spreadsheet::logDropped(const ColumnDefinitions& columns) {
    // Nothing is logged when every definition was kept.
    if (columns.dropped() == 0) return;
    problem("converted report " + report_.orderNr + ": " + std::to_string(columns.dropped()) +
            " column definitions beyond " + std::to_string(ColumnDefinitions::kMaxColumns) +
            " are not kept; their fields are written as text");
}

void Spreadsheet::problem(std::string_view line) {
    host_.exceptLog(line);
}

// Both logs the message and shows it to the user.
void Spreadsheet::tell(const std::string& message) {
    problem(message);
    host_.notice(message);
}

bool Spreadsheet::showFromFile(const std::filesystem::path& textFile, std::string_view headerRecord,
                               const ConvertedReport& report) {
    setReport(report);
    const std::filesystem::path cached = cachedCsvOf(textFile);
    ConvertedFile file;
    // convert writes the definition file, the cached CSV and the task CSV. On failure report_ is
    // already the new report, but the views keep the old content.
    if (!file.convert(textFile, headerRecord, definitionFile(), cached, taskCsv())) {
        problem("converted report " + report.orderNr + ": " + file.problem);
        return false;
    }
    // A conversion that succeeded can still carry a problem; it is logged and the report is shown
    // anyway.
    if (!file.problem.empty()) problem("converted report " + report.orderNr + ": " + file.problem);
    logDropped(file.columns);
    orderNr_ = report.orderNr;
    view_->setOrderNr(orderNr_);
    cachedCsv_ = cached;

    clearViews();
    table_.setColumns(file.columns);
    if (!report.openExternally) view_->setPageVisible(true);
    text_ = readFileBytes(cached);
    view_->textAppended(text_);
    // When the report opens externally the page stays hidden and the grid is not loaded; only the
    // columns are set.
    if (report.openExternally) {
        openInSpreadsheetProgram();
        return true;
    }
    // The files are written and closed above: the grid reads them at once, however small.
    loadTaskCsv();
    // Row 0 counts as titles only when the conversion gave column definitions.
    table_.setTitleRow(!file.columns.empty());
    return true;
}

bool Spreadsheet::showCachedCsv(const std::filesystem::path& csvFile, const ConvertedReport& report) {
    // Reads every line and strips a trailing CR so CRLF files split alike. An unreadable or empty
    // file returns false before report_ or the views change.
    std::ifstream in(csvFile, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty()) return false;

    setReport(report);
    clearViews();
    std::error_code ec;
    // The old task CSV is removed first; a failure is swallowed through ec and the trunc below
    // rewrites it anyway.
    std::filesystem::remove(taskCsv(), ec);
    {
        // The task CSV gets the data lines without the title line.
        std::ofstream task(taskCsv(), std::ios::binary | std::ios::trunc);
        // Starts at 1 to skip the title line and converts each line from UTF-8 to Latin-1, the
        // charset SheetTable reads. text_ keeps every line, title included, in UTF-8.
        for (std::size_t i = 1; i < lines.size(); ++i)
            task << utf8ToLatin1(lines[i]) << "\n";
        // A write failure is only logged; the grid is still loaded from whatever was written.
        if (!task) problem("converted report " + report.orderNr + ": cannot write " + taskCsv().string());
    }
    for (const auto& l : lines)
        text_ += l + "\n";
    view_->textAppended(text_);
    // The definitions of the task, when an earlier transfer left them, align the numeric columns.
    std::string definitionText;
    {
        std::ifstream def(definitionFile(), std::ios::binary);
        if (def) std::getline(def, definitionText);
    }
    // A missing definition file or a line shorter than four characters leaves the table without
    // column types.
    if (definitionText.size() >= 4) table_.setColumns(ColumnDefinitions::parse(definitionText));

    orderNr_ = report.orderNr;
    view_->setOrderNr(orderNr_);
    cachedCsv_ = csvFile;
    if (report.openExternally) {
        openInSpreadsheetProgram();
        return true;
    }
    loadTaskCsv();
    view_->setPageVisible(true);
    return true;
}

void Spreadsheet::loadTaskCsv() {
    // tableReset runs even when reading failed, so the view redraws whatever rows the table holds.
    if (!table_.appendCsvFile(taskCsv())) problem("converted report: cannot read " + taskCsv().string());
    view_->tableReset();
}

// ---------------------------------------------------------------------------------------------
// The online answer

void Spreadsheet::viewReportConverted(std::string_view data) {
    const ConvertedAnswer a = ConvertedAnswer::parse(data);
    // A late answer for a report the user has left is neither shown nor written under the task name
    // of the report shown now.
    if (a.start) onlineDropping_ = answersCurrent_ && !answersCurrent_();
    // A continuation chunk is also dropped when no start was shown, e.g. after reportOpened
    // cleared the views.
    if (onlineDropping_ || (!a.start && !onlineLoaded_)) return;
    // The parts parsed before the problem are still processed below.
    if (!a.problem.empty()) problem("GETREPCONV: " + a.problem + "; the rest of the answer is dropped");
    std::string taskLines;
    if (a.start) {
        view_->setPageVisible(true);
        clearViews();
        onlineLoaded_ = true;
        onlineDelimiter_ = a.delimiter;
        onlineLinesDue_ = a.dataLines;
        onlineOpenPending_ = report_.openExternally;
        logDropped(a.columns);
        table_.setColumns(a.columns);
        std::vector<std::string> titles;
        std::string titleText;
        // Titles are converted from the "WIN" charset; titleText gets the delimiter after every
        // title, e.g. "A;B;".
        for (const auto& c : a.columns.columns()) {
            titles.push_back(convertCharset(c.title, "WIN"));
            titleText += titles.back() + std::string(1, a.delimiter);
        }
        table_.appendRow(titles);
        table_.setTitleRow(true);
        text_ += titleText + "\n";
        view_->textAppended(titleText + "\n");
        view_->tableReset();
        // The files of the task follow what is shown, so that the spreadsheet program gets this report.
        std::string definitionText = zeroPad(static_cast<std::int64_t>(a.columns.size()), 3);
        for (const auto& c : a.columns.columns())
            definitionText +=
                std::string(1, c.type) + std::to_string(c.decimals % 10) + zeroPad(c.width % 1000, 3) +
                zeroPad(static_cast<std::int64_t>(c.title.size() % 100), 2) + c.title.substr(0, 99);
        // Both task files are truncated only on a start chunk; the task CSV begins with the title
        // line and later chunks append to it.
        std::ofstream def(definitionFile(), std::ios::binary | std::ios::trunc);
        def << definitionText << "\n";
        std::ofstream task(taskCsv(), std::ios::binary | std::ios::trunc);
        task << a.columns.titleLine() << "\n";
    }
    // A chunk without lines still ends the answer: with nothing counted, the program opens only if
    // no lines are due any more.
    if (a.lines.empty()) {
        openWhenOnlineAnswerEnded(0);
        return;
    }
    std::string shown;
    for (const auto& raw : a.lines) {
        const std::string line = convertCharset(raw, "WIN");
        shown += line + "\n";
        // The grid gets the converted line's fields; the task CSV below gets the raw bytes, so it
        // keeps the server's charset.
        table_.appendRow(fieldsOf(line, onlineDelimiter_));
        // With ';' the raw line is copied; with another delimiter the fields are rejoined with
        // ';', e.g. "a|b|" becomes "a;b" because fieldsOf drops the trailing empty item.
        if (onlineDelimiter_ == ';') {
            taskLines += raw + "\n";
        } else {
            const auto fields = fieldsOf(raw, onlineDelimiter_);
            std::string joined;
            for (std::size_t k = 0; k < fields.size(); ++k)
                joined += (k ? ";" : "") + fields[k];
            taskLines += joined + "\n";
        }
    }
    text_ += shown;
    view_->textAppended(shown);
    view_->rowsAppended();
    if (onlineLoaded_) {
        std::ofstream task(taskCsv(), std::ios::binary | std::ios::app);
        task << taskLines;
    }
    openWhenOnlineAnswerEnded(static_cast<std::int64_t>(a.lines.size()));
}

void Spreadsheet::openWhenOnlineAnswerEnded(std::int64_t linesCome) {
    // Example: 250 lines due in chunks of 100, 100 and 50 leaves 150, 50, then 0, so the program
    // opens after the third. The count drops even when no open is pending.
    onlineLinesDue_ -= linesCome;
    if (!onlineOpenPending_ || onlineLinesDue_ > 0) return;
    // The user asked for the spreadsheet program (the list's spreadsheet icon): it gets the report
    // once the answer is whole and its task file written, as with a converted report received as a
    // file. The page shows the report meanwhile.
    onlineOpenPending_ = false;
    openInSpreadsheetProgram();
}

// ---------------------------------------------------------------------------------------------
// The page

void Spreadsheet::chooseGridView(bool checked) {
    if (!checked) return;
    spreadsheetShown_ = true;
    view_->setSpreadsheetShown(true);
}

void Spreadsheet::chooseTextView(bool checked) {
    if (!checked) return;
    spreadsheetShown_ = false;
    view_->setSpreadsheetShown(false);
}

Spreadsheet::SaveTarget Spreadsheet::saveTarget(const std::filesystem::path& typed, int filterIndex) {
    // The extension is lower-cased in ASCII only, so ".XLSX" matches ".xlsx".
    std::string ext = typed.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    static constexpr std::pair<std::string_view, int> kByExtension[] = {
        {".xlsx", 1}, {".xls", 2}, {".ods", 5}, {".csv", 6}, {".wikitable_wikimedia", 7}};
    for (const auto& [e, filter] : kByExtension) {
        if (ext != e) continue;
        // The three .xls filters share the extension: the one chosen stays.
        if (filter == 2 && filterIndex >= 2 && filterIndex <= 4) return {typed, filterIndex};
        return {typed, filter};
    }
    // No format extension: the chosen filter stays and its extension is added, e.g. "report" with
    // filter 5 gives "report.ods" and "report.txt" with filter 1 gives "report.txt.xlsx". A filter
    // outside 1 to 7 leaves the name unchanged.
    SaveTarget t{typed, filterIndex};
    if (filterIndex >= 1 && filterIndex <= static_cast<int>(kSaveFilters.size())) {
        // The filter's extension: from "*." to the closing parenthesis of its text.
        const std::string_view f = kSaveFilters[static_cast<std::size_t>(filterIndex - 1)];
        const std::size_t star = f.rfind("*.");
        const std::size_t close = f.find(')', star);
        if (star != std::string_view::npos && close != std::string_view::npos)
            t.file += std::string(f.substr(star + 1, close - star - 1));
    }
    return t;
}

std::filesystem::path Spreadsheet::defaultSaveName(const std::filesystem::path& home) const {
    std::string name = trim(report_.reportName);
    // The task name is the fallback only when the trimmed report name is empty.
    if (name.empty()) name = report_.taskName;
    // The name comes from the server's lists: it names a file in that folder only.
    name = safeFileName(name);
    for (char& c : name)
        if (c == '\0') c = '_';
    // Nothing usable is left: the sheet's name is offered instead.
    if (name.empty() || name == "." || name == "..") name = "worksheet1";
    return home / "Documents" / (name + ".xlsx");
}

std::string Spreadsheet::savedLine(const std::filesystem::path& file) {
    return "Saved: " + file.string();
}

bool Spreadsheet::saveAs(const std::filesystem::path& typed, int typedFilter) {
    const SaveTarget target = saveTarget(typed, typedFilter);
    const std::filesystem::path& file = target.file;
    const int filterIndex = target.filterIndex;
    // Busy is set before any writer runs and cleared after the switch for every case, failures
    // included.
    view_->setBusy(true);
    std::string why;
    bool ok = false;
    constexpr std::string_view kSheet = "worksheet1";
    switch (filterIndex) {
    case 1:
        ok = TableFiles::writeXlsx(table_, kSheet, file, why, tempFolder_);
        break;
    case 2:
    case 3:
    case 4: {
        const LegacyKind kind = filterIndex == 2   ? LegacyKind::Biff8
                                : filterIndex == 3 ? LegacyKind::Biff5
                                                   : LegacyKind::Biff2;
        if (LegacyConverter::filterOf(kind).empty()) {
            ok = converter_.convert({}, kind, file, why);
            break;
        }
        // The intermediate xlsx carries the process id. It is removed whether or not conversion
        // worked, and && skips conversion when writing it failed.
        const std::filesystem::path xlsx = tempFolder_ / ("saveas-" + std::to_string(::getpid()) + ".xlsx");
        ok = TableFiles::writeXlsx(table_, kSheet, xlsx, why, tempFolder_) &&
             converter_.convert(xlsx, kind, file, why);
        std::error_code ec;
        std::filesystem::remove(xlsx, ec);
        break;
    }
    case 5:
        ok = TableFiles::writeOds(table_, kSheet, file, why);
        break;
    case 6: {
        std::error_code ec;
        // Only the text of a converted report that is shown: a cached one, or one that came online.
        if (!onlineLoaded_ && (cachedCsv_.empty() || !std::filesystem::exists(cachedCsv_, ec))) {
            why = "There is no converted report to save as CSV.";
            break;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text_;
        out.flush();
        ok = static_cast<bool>(out);
        if (!ok) why = "cannot write " + file.string();
        break;
    }
    case 7:
        ok = TableFiles::writeWikiTable(table_, file, why);
        break;
    default:
        why = "unknown file type of the save dialog (" + std::to_string(filterIndex) + ")";
        break;
    }
    view_->setBusy(false);
    if (!ok) {
        // A generic message is used when the writer gave no reason.
        tell(why.empty() ? "The file " + file.string() + " could not be saved." : why);
        return false;
    }
    // Updated only after a successful save.
    lastSaved_ = file;
    view_->fileSaved(savedLine(file));
    return true;
}

bool Spreadsheet::ExportToExcel(std::string_view sheetName, const std::filesystem::path& csvFile,
                                const std::filesystem::path& workbookFile) {
    ExcelExport e;
    // The definition file is always the current task's, whatever csvFile is; a problem is logged
    // even when the write succeeded.
    const bool ok = e.write(sheetName, csvFile, definitionFile(), workbookFile, *look_, tempFolder_);
    if (!e.problem.empty()) problem("ExportToExcel " + workbookFile.string() + ": " + e.problem);
    return ok;
}

void Spreadsheet::openInSpreadsheetProgram() {
    // The overlay is started only when not already showing, with kProgramWaitMs as its longest
    // time.
    if (!wait_->waitShowing()) wait_->showWait(kProgramWaitMs);
    const auto next = nextWorkbook();
    if (!next) {
        wait_->closeWait();
        problem("no free workbook name for the task \"" + escapeControls(report_.taskName) + "\" in " +
                tempFolder_.string());
        tell("The workbook could not be written: the report's name gives no free file name.");
        return;
    }
    const std::filesystem::path workbook = *next;
    // The sheet is named after the task base, the same name used for the task files.
    if (!ExportToExcel(taskBase(), taskCsv(), workbook)) {
        // The overlay goes at once: the message says why nothing opens.
        wait_->closeWait();
        tell("The workbook " + workbook.string() + " could not be written.");
        return;
    }
    // Kept once the workbook is written, even when no program starts below.
    lastWorkbook_ = workbook;
    const SpreadsheetProgram::Choice started = program_.open(workbook);
    // An empty program means no candidate started; endedAtOnce lists those that started and died.
    if (started.program.empty()) {
        wait_->closeWait();
        std::string why = "No spreadsheet program could be started for " + workbook.string() + ".";
        if (!started.endedAtOnce.empty()) {
            // Started, but gone at once: a LibreOffice without its windows (libreoffice-calc-nogui)
            // dies like this on a desktop.
            why = "The spreadsheet program ended at once:";
            for (const auto& e : started.endedAtOnce)
                why += " " + e;
            why += ". The workbook " + workbook.string() + " is not shown.";
        }
        tell(why + " Please install LibreOffice Calc (Debian package libreoffice-calc) or Gnumeric.");
        return;
    }
    // The program is on its way: the overlay closes shortly.
    if (wait_->waitShowing()) wait_->showWait(kStartedWaitMs);
}

} // namespace rr::sheet
