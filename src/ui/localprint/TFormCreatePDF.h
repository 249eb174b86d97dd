// The window "create PDF": the user chooses pages of the report in the viewer, stripes or none, and
// a file; the run (localprint::ViewerPdfRun) writes them on a thread of its own while the window
// shows its progress and passes "cancel" and "close" on.
#pragma once

#include <memory>

#include <QDialog>
#include <functional>

#include "localprint/LocalPrinting.h"
#include "localprint/ViewerPdfRun.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rr::ui {

class PageChoiceBox;
class PageFetch;
class ProgressStrip;

class TFormCreatePDF : public QDialog {
    Q_OBJECT
public:
    explicit TFormCreatePDF(QWidget* parent = nullptr);
    ~TFormCreatePDF() override;

    // FormShow: the window for the report; home is the user's folder.
    void prepare(const localprint::LocalPrinting::ViewedReport& report, const QString& home);

    void btnPDFFileClick();
    void btnCreatePDFClick();
    void btnCancelClick();
    void btnShowPDFClick();
    void btnCloseClick();
    bool running() const { return run_.running(); }
    // Waits for a run's end (tests).
    void waitForRun();

    // The line that names the file written, and the message when no program shows it.
    static constexpr const char* kSavedText = "Saved: ";
    static constexpr const char* kNoViewerText =
        "No program could be started to show %1. Please install a PDF viewer (Debian package evince).";

    // Opens a file with the desktop's default program (false when none could be started); the
    // save dialog. Tests replace them.
    std::function<bool(const QString&)> openFile;
    std::function<QString(const QString& current)> askFileName;

    // Messages to the user (a number field without a number, a file that cannot be written).
    std::function<void(const QString&)> showMessage;

    QLabel* Label1 = nullptr;
    QLineEdit* edtPdfFile = nullptr;
    QPushButton* btnPDFFile = nullptr;
    PageChoiceBox* pages = nullptr;
    QPushButton* btnCreatePDF = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnShowPDF = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblSaved = nullptr;
    ProgressStrip* imgProgressBar = nullptr;
    // Pages not loaded are fetched before a run (its hooks come from the viewer; tests set them).
    std::unique_ptr<PageFetch> pageFetch;

protected:
    void reject() override;

private:
    void pageWritten(int k, int n, int page);
    void runEnded(bool saved, const QString& error);

    localprint::LocalPrinting::ViewedReport report_;
    localprint::ViewerPdfRun run_;
    bool listMode_ = false;
};

} // namespace rr::ui
