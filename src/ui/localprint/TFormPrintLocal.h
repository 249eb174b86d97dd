// The window "print local": chosen pages of the report in the viewer on a printer of the machine,
// as fixed-pitch text (Courier, 9 points): 48 lines of up to 132 characters on a landscape page,
// 72 lines of up to 80 characters on a portrait one, optionally with every second line striped.
// The printer is the one the print worker uses too: the run holds it, and the worker's jobs wait
// until the run has ended. Between pages the window handles its events, so "cancel" stops a run;
// the pages go to the printer only when the run is complete.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "localprint/LocalPrinting.h"
#include "print/SharedPrinter.h"
#include "ui/localprint/PrintSpool.h"

class QLabel;
class QPainter;
class QPrinter;
class QPushButton;

namespace rr::ui {

class PageChoiceBox;
class PageFetch;
class ProgressStrip;

class TFormPrintLocal : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLandscapeLines = 48;
    static constexpr int kLandscapeChars = 132;
    static constexpr int kPortraitLines = 72;
    static constexpr int kPortraitChars = 80;

    explicit TFormPrintLocal(QWidget* parent = nullptr);
    ~TFormPrintLocal() override;

    // FormShow: the window for the report.
    void prepare(const localprint::LocalPrinting::ViewedReport& report);
    // The printer held while a run draws, and where the chosen printer's name goes (the profile).
    void setSharedPrinter(print::SharedPrinter* shared) { shared_ = shared; }
    std::function<void(const std::string& printerName)> saveLastPrinter;
    void setLastPrinter(const QString& name);

    void btnPrintClick();
    void btnCancelClick();
    void btnCloseClick();

    // The system print dialog on the printer; false when the user cancels it. Tests replace it.
    std::function<bool(QPrinter& printer)> choosePrinter;
    // Hands the spool file of a complete run to the chosen printer; returns an error text, empty
    // on success. Tests replace it.
    std::function<QString(const PrintSpool::Destination& to, const QString& title, const QString& spoolFile)>
        deliver;
    // Called between pages of a run (tests cancel from here).
    std::function<void(int pagesPrinted)> afterPage;

    int lastPagePrinted() const { return lastPagePrinted_; }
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
    void printLocal(QPrinter& printer, const std::vector<int>& chosen, bool listMode);
    void printLocalFromViewer(QPainter& painter, QPrinter& printer, int page);
    int newPage(QPainter& painter, QPrinter& printer);
    void printLine(QPainter& painter, int y, int lineHeight, const QString& text);

    localprint::LocalPrinting::ViewedReport report_;
    print::SharedPrinter* shared_ = nullptr;
    bool printRunning_ = false;
    bool firstPage_ = true;
    bool bandToggle_ = false;
    bool withBackground_ = false;
    int linesPerPage_ = kLandscapeLines;
    int charsPerLine_ = kLandscapeChars;
    int lastPagePrinted_ = 0;
    bool cancelled_ = false;
};

} // namespace rr::ui
