// The window "print local": the user chooses the pages of the report in the viewer, stripes or
// none, and a printer; the run (localprint::LocalPrintRun) draws and prints them while the window
// shows its progress and passes "cancel" and "close" on. The window closes when the run is over.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "localprint/LocalPrinting.h"
#include "localprint/qt/LocalPrintRun.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace rr::print {
class SharedPrinter;
}

namespace rr::ui {

class PageChoiceBox;
class PageFetch;
class ProgressStrip;

class TFormPrintLocal : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrintLocal(QWidget* parent = nullptr);
    ~TFormPrintLocal() override;

    // FormShow: the window for the report.
    void prepare(const localprint::LocalPrinting::ViewedReport& report);
    // The printer held while a run draws, and where the chosen printer's name goes (the profile).
    void setSharedPrinter(print::SharedPrinter* shared) { run->setSharedPrinter(shared); }
    std::function<void(const std::string& printerName)> saveLastPrinter;
    void setLastPrinter(const QString& name);

    void btnPrintClick();
    void btnCancelClick();
    void btnCloseClick();

    // The system print dialog on the printer; false when the user cancels it. Tests replace it.
    std::function<bool(QPrinter& printer)> choosePrinter;
    // The run of the window (tests replace its delivery and stop it between pages).
    localprint::LocalPrintRun* run = nullptr;
    bool running() const { return run->running(); }

    int lastPagePrinted() const { return run->lastPagePrinted(); }
    // The last run was stopped by "cancel".
    bool lastRunCancelled() const { return cancelled_; }

    // Messages to the user (a number field without a number, a file that cannot be written).
    std::function<void(const QString&)> showMessage;

    QLabel* Label1 = nullptr;
    PageChoiceBox* pages = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblLocalPrinter = nullptr;
    ProgressStrip* imgProgressBar = nullptr;
    // Pages not loaded are fetched before a run (its hooks come from the viewer; tests set them).
    std::unique_ptr<PageFetch> pageFetch;

protected:
    void reject() override;

private:
    void printLocal(std::shared_ptr<QPrinter> printer, const std::vector<int>& chosen, bool listMode);
    void pageDrawn(int k, int n, int counter);
    void runEnded();

    localprint::LocalPrinting::ViewedReport report_;
    bool cancelled_ = false;
    bool closedDuringRun_ = false;
};

} // namespace rr::ui
