// The page tsSpreadsheet: the view switch (rbSpreadsheet / rbCSV), the grid worksheet1 on the sheet
// tabs sWorkbookTabControl1, the text view synCSV, "save as" (btnSaveCsv) and "open in the
// spreadsheet program" (btnShowInExcel). It hands clicks to the spreadsheet feature and shows what
// the feature pushes; it never reads a file itself.
#pragma once

#include <QWidget>
#include <memory>

#include "sheet/SpreadsheetView.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace rr::sheet {
class Spreadsheet;
}

namespace rr::ui {

class PageHost;

class SheetTableModel;

class SpreadsheetPage final : public QWidget, public sheet::SpreadsheetView {
    Q_OBJECT
public:
    // sheetLive: whether the spreadsheet is still there when the page goes (PageHost::featuresLive).
    explicit SpreadsheetPage(sheet::Spreadsheet& sheet,
                             std::shared_ptr<const bool> sheetLive = std::make_shared<const bool>(true),
                             QWidget* parent = nullptr);
    ~SpreadsheetPage() override;
    // Gives the spreadsheet the wait overlay and adds the page's tab tsSpreadsheet.
    static void install(PageHost& host, sheet::Spreadsheet& sheet);

    QTableView* grid() const { return worksheet1_; }
    QPlainTextEdit* textView() const { return synCSV_; }
    SheetTableModel* model() const { return model_; }
    // The save dialog's choice: the file and the 1-based filter. The dialog's extension is added
    // when the name has none.
    bool saveAs(const QString& file, int filterIndex);

    // sheet::SpreadsheetView
    void setPageVisible(bool visible) override;
    void tableReset() override;
    void rowsAppended() override;
    void textCleared() override;
    void textAppended(std::string_view lines) override;
    void setSpreadsheetShown(bool spreadsheet) override;
    void setOrderNr(std::string_view orderNr) override;
    void setTaskName(std::string_view task) override;
    void setBusy(bool busy) override;
    void fileSaved(std::string_view line) override;

protected:
    bool event(QEvent* e) override;

private:
    void btnSaveCsvClick();
    void applyPageVisible();

    sheet::Spreadsheet& sheet_;
    std::shared_ptr<const bool> sheetLive_;
    SheetTableModel* model_;
    QRadioButton* rbSpreadsheet_;
    QRadioButton* rbCSV_;
    QPushButton* btnSaveCsv_;
    QPushButton* btnShowInExcel_;
    QLabel* lblCsvOrdernr_;
    QLabel* lblCsvTask_;
    QLabel* lblSaved_;
    QTabWidget* sWorkbookTabControl1_;
    QTableView* worksheet1_;
    QPlainTextEdit* synCSV_;
    bool pageVisible_ = false;
    bool busy_ = false;
};

} // namespace rr::ui
