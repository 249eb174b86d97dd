// Converted reports: the spreadsheet page (tsSpreadsheet) with the grid worksheet1 and the text
// view synCSV, saving in the formats of the save dialog, and opening the report formatted in the
// desktop's spreadsheet program. It answers the online form "GETREPCONV" itself and takes the file
// form and the cached CSV from report retrieval (ConvertedReports), following the viewer's events.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/SettingsStore.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/Host.h"
#include "net/Sender.h"
#include "session/WaitView.h"
#include "sheet/ConvertedReports.h"
#include "sheet/ExportLook.h"
#include "sheet/LegacyConverter.h"
#include "sheet/SheetTable.h"
#include "sheet/SpreadsheetProgram.h"
#include "sheet/SpreadsheetView.h"

namespace rr::viewer {
class Viewer;
}

namespace rr::sheet {

// What the platform gives the spreadsheet page; tests replace the programs.
struct SpreadsheetOptions {
    SpreadsheetProgram::Platform program = SpreadsheetProgram::systemPlatform();
    LegacyConverter::Finder converterFinder; // default: PATH
    LegacyConverter::Runner converterRunner; // default: run and wait
};

class Spreadsheet final : public core::Feature, public ConvertedReports {
public:
    // The filters of the save dialog, in order (filter 1 is the first).
    static constexpr std::array<std::string_view, 7> kSaveFilters = {
        "Excel XML spreadsheet (*.xlsx)",
        "Excel 97-2003 spreadsheets (*.xls)",
        "Excel 5 spreadsheet (*.xls)",
        "Excel 2.1 spreadsheets (*.xls)",
        "LibreOffice/OpenOffice spreadsheet (*.ods)",
        "Comma-delimited files (*.csv)",
        "WikiTable (WikiMedia-Format, *.wikitable_wikimedia)",
    };

    // look: the profile's export values; nullptr takes the defaults.
    Spreadsheet(const core::FeatureContext& context, const ExportLook* look = nullptr,
                SpreadsheetOptions options = {});

    void setView(SpreadsheetView* view);
    // The window's wait overlay, shown while the spreadsheet program starts.
    void setWaitView(session::WaitView* wait);
    void setExportLook(const ExportLook* look);

    // Follows the reports the viewer opens: a report being opened empties the page, a converted form
    // received as a file or found in the cache is shown, an emptied viewer hides the page; an online
    // answer is shown only under the report whose request it answers.
    void follow(viewer::Viewer& viewer);

    // core::Feature
    std::string_view name() const override { return "sheet"; }
    void attach(core::Registry& registry) override;

    // ConvertedReports
    void reportOpened(const ConvertedReport& report) override;
    bool showFromFile(const std::filesystem::path& textFile, std::string_view headerRecord,
                      const ConvertedReport& report) override;
    bool showCachedCsv(const std::filesystem::path& csvFile, const ConvertedReport& report) override;

    // The online answer "GETREPCONV" (the data after the sub-command). Its first chunk is shown only
    // when the check says it answers the report opened now; the chunks of an answer not shown are
    // dropped.
    void viewReportConverted(std::string_view data);
    void setConvertedAnswerCheck(std::function<bool()> answersCurrentReport) {
        answersCurrent_ = std::move(answersCurrentReport);
    }
    bool viewReportConvertedFromArchive(const std::filesystem::path& textFile, std::string_view headerRecord,
                                        const ConvertedReport& report) {
        return showFromFile(textFile, headerRecord, report);
    }

    // The view switch.
    void chooseGridView(bool checked);
    void chooseTextView(bool checked);
    bool spreadsheetShown() const { return spreadsheetShown_; }

    // The file a save writes and its format (a filter number): the typed extension decides when
    // it names a format of the dialog (".xls" keeps a chosen .xls filter, else the first); any
    // other name gets the chosen filter and that filter's extension added.
    struct SaveTarget {
        std::filesystem::path file;
        int filterIndex = 0;
    };
    static SaveTarget saveTarget(const std::filesystem::path& typed, int filterIndex);
    // The name the save dialog offers: the Documents folder below home and the report's name
    // (the task name when the list gave none) with ".xlsx".
    std::filesystem::path defaultSaveName(const std::filesystem::path& home) const;
    // The line that confirms a save.
    static std::string savedLine(const std::filesystem::path& file);

    // The save dialog was accepted with a file and its filter (1-based); the file is written as
    // saveTarget gives. False when nothing was saved; the user has been told why.
    bool saveAs(const std::filesystem::path& file, int filterIndex);
    const std::filesystem::path& lastSaved() const { return lastSaved_; }

    // How long the wait overlay shows at most while the program starts, and how soon it closes
    // once the program has been started.
    static constexpr int kProgramWaitMs = 10000;
    static constexpr int kStartedWaitMs = 50;

    // Writes the workbook of the current report and opens it in the spreadsheet program.
    void openInSpreadsheetProgram();
    // The formatted workbook from a CSV file and the definition file of the current task.
    bool ExportToExcel(std::string_view sheetName, const std::filesystem::path& csvFile,
                       const std::filesystem::path& workbookFile);

    // --- state ---
    const SheetTable& table() const { return table_; }
    const std::string& text() const { return text_; } // what synCSV shows
    const ConvertedReport& report() const { return report_; }
    const std::string& orderNrLabel() const { return orderNr_; }
    // Files of the current task in the temp folder.
    std::filesystem::path taskCsv() const;
    std::filesystem::path definitionFile() const;
    // The first workbook name task-n.xlsx that does not exist yet (n from 1); nullopt when the task
    // gives no usable file name or every number is taken.
    std::optional<std::filesystem::path> nextWorkbook() const;
    const std::filesystem::path& lastWorkbook() const { return lastWorkbook_; }

private:
    void clearViews();
    void setReport(const ConvertedReport& report);
    void loadTaskCsv();
    // Counts the lines of the online answer that have come; opens the program after the last.
    void openWhenOnlineAnswerEnded(std::int64_t linesCome);
    void logDropped(const ColumnDefinitions& columns);
    void problem(std::string_view line);
    void tell(const std::string& message);
    std::string taskBase() const;

    net::CommandSender& sender_;
    SettingsStore& settings_;
    core::Host& host_;
    std::filesystem::path tempFolder_;
    const ExportLook* look_;
    SpreadsheetView* view_;
    session::WaitView* wait_;
    SpreadsheetProgram program_;
    LegacyConverter converter_;

    ConvertedReport report_;
    std::string orderNr_;
    SheetTable table_;
    std::string text_;
    char onlineDelimiter_ = ';';
    bool onlineLoaded_ = false;
    bool onlineDropping_ = false; // the online answer in progress belongs to no report shown
    // The lines of the online answer still to come (its first chunk says how many), and whether the
    // spreadsheet program is to open the report when the last has come.
    std::int64_t onlineLinesDue_ = 0;
    bool onlineOpenPending_ = false;
    std::function<bool()> answersCurrent_;
    std::filesystem::path cachedCsv_; // the cached CSV of the report shown
    std::filesystem::path lastWorkbook_;
    std::filesystem::path lastSaved_;
    bool spreadsheetShown_ = true;
};

} // namespace rr::sheet
