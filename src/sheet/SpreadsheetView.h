// What the spreadsheet page shows of a converted report. The feature pushes every change through
// this observer; the page reads the rows from the feature's table (Spreadsheet::table()).
#pragma once

#include <string_view>

namespace rr::sheet {

class SpreadsheetView {
public:
    virtual ~SpreadsheetView() = default;
    virtual void setPageVisible(bool visible) = 0;          // the tab tsSpreadsheet
    virtual void tableReset() = 0;                          // worksheet1 shows the table anew
    virtual void rowsAppended() = 0;                        // rows were added at the end of the table
    virtual void textCleared() = 0;                         // synCSV empties
    virtual void textAppended(std::string_view lines) = 0;  // lines for synCSV, each ending in "\n"
    virtual void setSpreadsheetShown(bool spreadsheet) = 0; // the grid (true) or the text view
    virtual void setOrderNr(std::string_view orderNr) = 0;  // the hidden label lblCsvOrdernr
    virtual void setTaskName(std::string_view task) = 0;    // the hidden label lblCsvTask
    virtual void setBusy(bool busy) = 0;                    // the hourglass cursor
    virtual void fileSaved(std::string_view line) = 0;      // the line that names the file saved
};

class NullSpreadsheetView final : public SpreadsheetView {
public:
    void setPageVisible(bool) override {}
    void tableReset() override {}
    void rowsAppended() override {}
    void textCleared() override {}
    void textAppended(std::string_view) override {}
    void setSpreadsheetShown(bool) override {}
    void setOrderNr(std::string_view) override {}
    void setTaskName(std::string_view) override {}
    void setBusy(bool) override {}
    void fileSaved(std::string_view) override {}
};

} // namespace rr::sheet
