/*
 * Checks the local print window TFormPrintLocal and the create-PDF window TFormCreatePDF against a
 * report built in memory, and reads the PDFs they write with external probes. Each test first
 * calls prepare with a ViewedReport, then picks pages through the windows' page choice and starts
 * a run. Runs advance from the event loop, so print windows are pumped with runToEnd and PDF
 * windows with waitForRun. The fixtures replace the print dialog, messages, file opening and
 * delivery with lambdas that record what they get, and point TMPDIR at a test folder so leftover
 * spool files can be counted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "GuiApplication.h"
#include "print/SharedPrinter.h"
#include "ui/localprint/PageChoiceBox.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/ProgressStrip.h"
#include "ui/localprint/TFormCreatePDF.h"
#include "ui/localprint/TFormPrintLocal.h"
#include "unit/localprint/PdfProbe.h"
#include "unit/localprint/TempFolder.h"

namespace rr::ui {
namespace {

namespace check = rr::pdfcheck;

// A report of `pages` pages of `lines` lines: "p<page> l<line>" followed by dots up to 140
// characters, the 81st character "A" and the 133rd "B" (where the two formats cut).
viewer::LineStore report(int pages, int lines) {
    viewer::LineStore s;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) s.appendPageBreak();
        s.setPageStart(p, s.rowCount());
        for (int l = 1; l <= lines; ++l) {
            std::string text = "p" + std::to_string(p) + "l" + std::to_string(l) + " ";
            text.resize(140, '.');
            // Index 80 is the 81st character and 132 the 133rd. Portrait keeps 80 characters of a
            // line, so both marks are cut; landscape keeps 132, so "A" stays and "B" is cut.
            text[80] = 'A';
            text[132] = 'B';
            s.appendText(text);
        }
    }
    return s;
}

// The result only points at the store, so the store must outlive it. pageCount may be less than
// the store's own page count; report(6, 2) viewed as 3 pages gives a range of 1 to 3.
localprint::LocalPrinting::ViewedReport viewed(const viewer::LineStore& store, int pages,
                                               const char* orientation, std::vector<int> marks = {}) {
    localprint::LocalPrinting::ViewedReport r;
    r.store = &store;
    r.pageCount = pages;
    r.name = "SALES";
    r.orientation = orientation;
    r.markedPages = std::move(marks);
    r.stripeMode = false;
    return r;
}

class PrintLocalWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApp();
        if (!check::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
        // Spool files go to the test's own folder.
        std::filesystem::create_directories(spoolDir);
        hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(spoolDir.string()));
        form.setSharedPrinter(&shared);
        form.showMessage = [this](const QString& m) { messages << m; };
        form.saveLastPrinter = [this](const std::string& name) { saved.push_back(name); };
        // A PDF file stands in for the printer the user picks in the print dialog.
        form.choosePrinter = [this](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(out.string()));
            printer.setFullPage(true);
            return acceptDialog;
        };
    }
    void TearDown() override {
        if (hadTmp)
            qputenv("TMPDIR", oldTmp);
        else
            qunsetenv("TMPDIR");
    }
    // The run draws its pages from the event loop: the events are handled until it has ended (or
    // waits for the shared printer).
    void runToEnd() {
        // Events are handled at least once. The loop also stops while the run waits for the shared
        // printer, because otherwise it would spin for as long as a test holds that printer.
        do {
            QCoreApplication::processEvents();
        } while (form.running() && !form.run->waitingForPrinter());
    }
    void print() {
        form.btnPrintClick();
        runToEnd();
    }
    std::vector<std::string> spoolFilesLeft() const {
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(spoolDir))
            left.push_back(e.path().filename().string());
        return left;
    }
    // Splits the page's text on newlines and form feeds and drops lines that are only spaces. Kept
    // lines still carry their leading spaces, which is why callers search for 'p' before
    // comparing.
    std::vector<std::string> pageLines(int page) {
        std::vector<std::string> lines;
        std::string text = check::pageText(out, page), line;
        for (char c : text) {
            if (c == '\n' || c == '\f') {
                if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    // Members are built in declaration order, so the application exists before `form` is
    // constructed. `tmp` is also declared before `out` and `spoolDir`, which are built from its
    // path.
    QApplication& app = test::guiApp(); // before the window
    check::TempFolder tmp;
    std::filesystem::path out = tmp.path() / "printed.pdf";
    std::filesystem::path spoolDir = tmp.path() / "spool";
    QByteArray oldTmp;
    bool hadTmp = false;
    print::SharedPrinter shared;
    TFormPrintLocal form;
    QStringList messages;
    std::vector<std::string> saved;
    int dialogs = 0;
    bool acceptDialog = true;
};

TEST_F(PrintLocalWindow, OpensWithTheWholeReportOrTheMarkedPages) {
    const auto store = report(6, 2);
    // With no marked pages the range covers the viewed page count, 3, not the store's 6. Marked
    // pages {5, 2} choose the list and are written sorted, as "2,5".
    form.prepare(viewed(store, 3, "L"));
    EXPECT_TRUE(form.pages->rbRange->isChecked());
    EXPECT_EQ(form.pages->edtFromPage->text(), "1");
    EXPECT_EQ(form.pages->edtToPage->text(), "3");
    form.prepare(viewed(store, 6, "L", {5, 2}));
    EXPECT_TRUE(form.pages->rbList->isChecked());
    EXPECT_EQ(form.pages->edtPageList->text(), "2,5");

    // Typing: digits only in the range fields (and it picks the range), "," too in the list.
    QTest::keyClicks(form.pages->edtToPage, "4x,");
    EXPECT_EQ(form.pages->edtToPage->text(), "64");
    EXPECT_TRUE(form.pages->rbRange->isChecked());
    QTest::keyClicks(form.pages->edtPageList, ",a6");
    EXPECT_EQ(form.pages->edtPageList->text(), "2,5,6");
    EXPECT_TRUE(form.pages->rbList->isChecked());
}

TEST_F(PrintLocalWindow, PrintsTheChosenPagesCutToTheFormat) {
    struct Case {
        const char* orientation;
        int linesPerPage;
        const char* size;
        std::size_t keep; // characters printed of a line
    };
    // Landscape pages are 842 x 595 points with 48 lines, and portrait pages 595 x 842 with 72
    // lines.
    for (const Case c : {Case{"L", 48, "842 x 595", 132}, Case{"P", 72, "595 x 842", 80}}) {
        const auto store = report(10, c.linesPerPage);
        form.prepare(viewed(store, 10, c.orientation));
        form.pages->rbList->setChecked(true);
        // The empty entry and page 99, which lies past the 10 pages, are dropped. That leaves
        // pages 3 and 4, so the PDF has 2 pages and its second is report page 4.
        form.pages->edtPageList->setText("3,,4,99");
        print();
        ASSERT_EQ(check::pageCount(out), 2) << c.orientation;
        EXPECT_TRUE(check::qpdfCheck(out));
        EXPECT_EQ(check::pageSize(out, 1), c.size);
        const auto lines = pageLines(2);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.linesPerPage)) << c.orientation;
        EXPECT_EQ(lines.front().substr(lines.front().find('p'), 6), "p4l1 .");
        EXPECT_NE(lines.back().find("p4l" + std::to_string(c.linesPerPage)), std::string::npos);
        // The last character kept is a dot; what follows it is cut.
        const std::string& first = lines.front();
        const std::size_t from = first.find('p');
        // The number of characters kept is the index of the last non-space minus the index of 'p',
        // plus one.
        EXPECT_EQ(first.find_last_not_of(' ') - from + 1, c.keep) << first;
        EXPECT_EQ(first.find('B'), std::string::npos);
        EXPECT_EQ(first.find('A') != std::string::npos, c.keep == 132);
        EXPECT_EQ(form.Label3->text(), "2"); // list runs count the pages printed
    }
    // Each case accepts the dialog once, and each accepted run saves the printer name, which makes
    // two.
    EXPECT_EQ(saved.size(), 2u);
}

// Pages the viewer has not loaded (a report read online) would print blank: they are fetched before
// the run, with progress and "cancel"; when they cannot be fetched the run is refused with a message
// naming them.
TEST_F(PrintLocalWindow, PagesNotLoadedAreFetchedFirstOrRefused) {
    const auto store = report(6, 2);
    // Only pages 1 to 3 are loaded. For a range of 2 to 5 the fetch is asked once, for page 5, and
    // the test keeps the progress and done callbacks so it can drive them itself.
    auto loadedToThree = viewed(store, 6, "L");
    loadedToThree.pagesLoaded = 3;
    std::vector<int> asked;
    std::function<void(int)> progress;
    std::function<void(bool)> done;
    bool canFetch = true;
    int cancels = 0;
    form.pageFetch->fetch = [&](int page, std::function<void(int)> p, std::function<void(bool)> d) {
        asked.push_back(page);
        progress = std::move(p);
        done = std::move(d);
        return canFetch;
    };
    form.pageFetch->cancelFetch = [&] { ++cancels; };

    form.prepare(loadedToThree);
    form.pages->edtFromPage->setText("2");
    form.pages->edtToPage->setText("5");
    form.btnPrintClick();
    ASSERT_EQ(asked, std::vector<int>{5});
    EXPECT_FALSE(std::filesystem::exists(out)); // nothing printed while the pages come
    EXPECT_FALSE(form.btnPrint->isEnabled());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    progress(4);
    EXPECT_EQ(form.Label3->text(), "4");
    done(true);
    runToEnd(); // the run goes on from the window's event loop
    ASSERT_EQ(check::pageCount(out), 4);
    // The 4 printed pages are report pages 2 to 5, so the fourth PDF page starts with "p5l1".
    EXPECT_EQ(pageLines(4).front().substr(pageLines(4).front().find('p'), 4), "p5l1");
    EXPECT_TRUE(messages.isEmpty());

    // Cancelled while the pages come: nothing is printed, even when they arrive afterwards.
    std::filesystem::remove(out);
    // A new prepare resets the range, which still reaches unloaded pages, so a second fetch is
    // asked. A cancel calls cancelFetch once, and a later done(true) prints nothing.
    form.prepare(loadedToThree);
    form.btnPrintClick();
    ASSERT_EQ(asked.size(), 2u);
    form.btnCancel->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(form.btnPrint->isEnabled());
    done(true);
    runToEnd();
    EXPECT_FALSE(std::filesystem::exists(out));

    // Pages that cannot be fetched: refused, with a message naming them.
    canFetch = false;
    // With canFetch false, the pages past the 3 loaded ones (4 and 5) are named in the only
    // message, since the earlier runs added none.
    form.prepare(loadedToThree);
    form.pages->edtFromPage->setText("2");
    form.pages->edtToPage->setText("5");
    form.btnPrintClick();
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Pages 4-5")) << messages[0].toStdString();
    EXPECT_TRUE(form.btnPrint->isEnabled());
}

TEST_F(PrintLocalWindow, RangeIsCorrectedAndEveryPagePrinted) {
    const auto store = report(10, 3);
    form.prepare(viewed(store, 10, "L"));
    // 0 and 999 are corrected to the report's bounds, 1 and 10, and written back into the fields.
    form.pages->edtFromPage->setText("0");
    form.pages->edtToPage->setText("999");
    print();
    EXPECT_EQ(form.pages->edtFromPage->text(), "1");
    EXPECT_EQ(form.pages->edtToPage->text(), "10");
    EXPECT_EQ(check::pageCount(out), 10);
    EXPECT_EQ(form.Label3->text(), "10");
    EXPECT_EQ(form.imgProgressBar->lineEnd(), 448);
}

TEST_F(PrintLocalWindow, EverySecondLineOfEveryPageIsStripedWithBackground) {
    const auto store = report(2, 4);
    for (const bool stripes : {true, false}) {
        form.prepare(viewed(store, 2, "L"));
        (stripes ? form.pages->rbWithBackground : form.pages->rbNoBackground)->setChecked(true);
        print();
        ASSERT_EQ(check::pageCount(out), 2);
        // Line k fills the k-th 1/49 of the page height (595 / 49 points: a line's gap at the top
        // and 48 lines); probe its middle, right of the text.
        for (const int page : {1, 2}) {
            for (int k = 1; k <= 4; ++k) {
                // For k = 2 this gives y = 2.5 * 595 / 49 = 30.36, which is 30. The red channel at
                // x 820 is 216 on a striped even line and 255 on white.
                const int y = static_cast<int>((k + 0.5) * 595.0 / 49);
                const int expected = stripes && k % 2 == 0 ? 216 : 255;
                EXPECT_EQ((*check::pixel(out, page, 820, y))[0], expected)
                    << "page " << page << " line " << k;
            }
        }
    }
}

TEST_F(PrintLocalWindow, CancelledPrintDialogPrintsNothing) {
    const auto store = report(3, 2);
    form.prepare(viewed(store, 3, "L"));
    acceptDialog = false;
    form.btnPrintClick();
    // The cancelled dialog leaves no file and saves no printer name, and the print button comes
    // back.
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(form.btnPrint->isEnabled());

    // No page chosen: no dialog and no document either.
    form.pages->rbList->setChecked(true);
    // Neither 0 nor 99 is a page of the 3, so no dialog opens and the count stays at 1.
    form.pages->edtPageList->setText("0,99");
    form.btnPrintClick();
    EXPECT_EQ(dialogs, 1);
    // A range field without a number is said so.
    form.pages->rbRange->setChecked(true);
    form.pages->edtToPage->setText("");
    form.btnPrintClick();
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(PrintLocalWindow, RunHoldsTheSharedPrinterAndWaitsForIt) {
    const auto store = report(3, 2);
    form.prepare(viewed(store, 3, "L"));
    // The test holds the shared printer as another job would. The run then waits without drawing,
    // and goes on only after shared.end().
    ASSERT_TRUE(shared.tryBegin()); // the print worker is printing a job
    bool heldDuringRun = true;
    // Checked after each page, to show the run holds the printer for all of them.
    form.run->afterPage = [&](int) { heldDuringRun = heldDuringRun && shared.printing(); };
    print();
    EXPECT_TRUE(form.run->waitingForPrinter());
    EXPECT_FALSE(std::filesystem::exists(out)); // nothing drawn before the printer is free
    shared.end();
    runToEnd();
    EXPECT_TRUE(heldDuringRun);
    EXPECT_FALSE(shared.printing());
    EXPECT_EQ(check::pageCount(out), 3);
}

TEST_F(PrintLocalWindow, CancelStopsTheRunAndNothingIsPrinted) {
    const auto store = report(5, 2);
    form.prepare(viewed(store, 5, "L"));
    // A cancel after the second page stops the run. The printer is released, and both the PDF and
    // the spool file are removed.
    form.run->afterPage = [&](int k) {
        if (k == 2) form.btnCancel->click();
    };
    print();
    EXPECT_EQ(form.lastPagePrinted(), 2);
    EXPECT_TRUE(form.btnClose->isEnabled());
    EXPECT_FALSE(shared.printing());
    EXPECT_TRUE(form.lastRunCancelled());
    // The pages drawn before the cancel are dropped with the spool file.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(spoolFilesLeft().empty());
}

TEST_F(PrintLocalWindow, QueueGetsOneDocumentWhenTheRunIsComplete) {
    const auto store = report(4, 2);
    struct Delivery {
        localprint::PrintSpool::Destination to;
        QString title;
        int pages = 0;
        bool heldWhileDelivered = false;
    };
    std::vector<Delivery> deliveries;
    form.choosePrinter = [this](QPrinter& printer) {
        ++dialogs;
        printer.setCopyCount(2);
        return true;
    };
    // Records where the spool went, its title, its page count and whether the printer was held at
    // that moment. It then removes the spool and returns an empty string for success.
    form.run->deliver = [&](const localprint::PrintSpool::Destination& to, const QString& title,
                            const QString& spool) {
        deliveries.push_back({to, title, check::pageCount(spool.toStdString()), shared.printing()});
        QFile::remove(spool);
        return QString();
    };
    // The first run is cancelled at page 3 and delivers nothing; the second delivers one document
    // of all 4 pages.
    for (const bool cancel : {true, false}) {
        form.prepare(viewed(store, 4, "L"));
        form.run->afterPage = [&](int k) {
            if (cancel && k == 3) form.btnCancel->click();
        };
        print();
    }
    ASSERT_EQ(deliveries.size(), 1u); // the cancelled run sent nothing
    EXPECT_EQ(deliveries[0].pages, 4);
    EXPECT_TRUE(deliveries[0].heldWhileDelivered);
    EXPECT_TRUE(deliveries[0].title.contains("riRoridi - "));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(spoolFilesLeft().empty());
}

TEST_F(PrintLocalWindow, PrinterThatRefusesTheJobIsSaidSo) {
    const auto store = report(2, 2);
    form.prepare(viewed(store, 2, "L"));
    // A non-empty return is taken as an error and shown as the message, word for word.
    form.run->deliver = [](const localprint::PrintSpool::Destination&, const QString&, const QString& spool) {
        QFile::remove(spool);
        return QString("printer lp1: job refused");
    };
    print();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "printer lp1: job refused");
}

class CreatePdfWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApp();
        if (!check::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
        form.showMessage = [this](const QString& m) { messages << m; };
        // Records the path it is asked to open and returns viewerStarts, which stands for whether
        // a program could show the file.
        form.openFile = [this](const QString& f) {
            opened << f;
            return viewerStarts;
        };
    }
    QApplication& app = test::guiApp(); // before the window
    check::TempFolder tmp;
    TFormCreatePDF form;
    QStringList messages;
    QStringList opened;
    bool viewerStarts = true;
};

TEST_F(CreatePdfWindow, OffersTheDocumentsFolderAndWritesTheChosenPages) {
    const auto store = report(4, 3);
    const QString home = QString::fromStdString(tmp.path().string());
    // Given a home folder, prepare proposes home/Documents/SALES.pdf and creates the Documents
    // folder. Marks {2, 4} choose the page list, and "show" stays off until a file has been
    // written.
    form.prepare(viewed(store, 4, "P", {2, 4}), home);
    EXPECT_EQ(form.edtPdfFile->text(), home + "/Documents/SALES.pdf");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "Documents"));
    EXPECT_TRUE(form.pages->rbList->isChecked());
    EXPECT_FALSE(form.btnShowPDF->isEnabled());
    form.btnCreatePDFClick();
    form.waitForRun();
    const auto file = tmp.path() / "Documents" / "SALES.pdf";
    ASSERT_EQ(check::pageCount(file), 2);
    EXPECT_TRUE(check::qpdfCheck(file));
    EXPECT_EQ(check::pageSize(file, 1), "595 x 842");
    EXPECT_NE(check::pageText(file, 2).find("p4l3"), std::string::npos);
    EXPECT_EQ(form.Label3->text(), "2");
    EXPECT_TRUE(form.btnShowPDF->isEnabled());
    EXPECT_TRUE(form.btnCreatePDF->isEnabled());
    form.btnShowPDF->click();
    EXPECT_EQ(opened, QStringList{QString::fromStdString(file.string())});
}

// The file is named after the report itself; the window names the file written, and "show" says
// so when no program can show it.
TEST_F(CreatePdfWindow, NamedAfterTheReportConfirmedAndShownOrTold) {
    const auto store = report(2, 1);
    auto r = viewed(store, 2, "L");
    // The "/" in the report name becomes "_" in the file name, while Label1 keeps the list's name,
    // "SALES".
    r.reportName = "Account statement 04/2024";
    const QString home = QString::fromStdString(tmp.path().string());
    form.prepare(r, home);
    EXPECT_EQ(form.Label1->text(), "SALES"); // the report-name label stays the list's
    EXPECT_EQ(form.edtPdfFile->text(), home + "/Documents/Account statement 04_2024.pdf");
    EXPECT_TRUE(form.lblSaved->text().isEmpty());
    form.btnCreatePDFClick();
    form.waitForRun();
    const QString file = home + "/Documents/Account statement 04_2024.pdf";
    EXPECT_EQ(check::pageCount(file.toStdString()), 2);
    EXPECT_EQ(form.lblSaved->text(), "Saved: " + file);

    // When the file cannot be opened, one message names the file and evince.
    viewerStarts = false;
    form.btnShowPDF->click();
    EXPECT_EQ(opened, QStringList{file});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("evince")) << messages[0].toStdString();
}

TEST_F(CreatePdfWindow, NoPageOrNoFileWritesNothing) {
    const auto store = report(2, 1);
    form.prepare(viewed(store, 2, "L"), QString::fromStdString(tmp.path().string()));
    form.pages->rbList->setChecked(true);
    // Page 7 is not among the 2 pages, so nothing runs and no message is added; the single message
    // comes from the missing folder below.
    form.pages->edtPageList->setText("7");
    form.btnCreatePDFClick();
    EXPECT_FALSE(form.running());
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "Documents" / "SALES.pdf"));

    form.pages->rbRange->setChecked(true);
    form.edtPdfFile->setText(QString::fromStdString((tmp.path() / "missing" / "x.pdf").string()));
    form.btnCreatePDFClick();
    EXPECT_FALSE(form.running());
    ASSERT_EQ(messages.size(), 1);
    // After the failed run "create PDF" stays disabled until cancel is clicked.
    EXPECT_FALSE(form.btnCreatePDF->isEnabled());
    form.btnCancel->click(); // brings "create PDF" back
    EXPECT_TRUE(form.btnCreatePDF->isEnabled());
}

} // namespace
} // namespace rr::ui
