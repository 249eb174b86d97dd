// The local print run without its window: the wait for the printer the print worker shares, and
// the pages it draws.
#include "localprint/qt/LocalPrintRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>
#include <thread>

#include "../PdfProbe.h"
#include "../TempFolder.h"
#include "print/SharedPrinter.h"

namespace rr::localprint {
namespace {

QGuiApplication& guiApp() {
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *existing;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_localprint";
    static char* argv[] = {name, nullptr};
    // Never destroyed: torn down among the static destructors it crashes at exit.
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

class LocalPrintRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(spoolDir);
        hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(spoolDir.string()));
        for (int p = 1; p <= 3; ++p) {
            if (p > 1) store.appendPageBreak();
            store.setPageStart(p, store.rowCount());
            store.appendText("page " + std::to_string(p));
        }
        run.setSharedPrinter(&shared);
        QObject::connect(&run, &LocalPrintRun::ended, [this](bool complete) { ends.push_back(complete); });
        QObject::connect(&run, &LocalPrintRun::pageDrawn, [this](int k, int, int) { drawn = k; });
    }
    void TearDown() override {
        if (hadTmp)
            qputenv("TMPDIR", oldTmp);
        else
            qunsetenv("TMPDIR");
    }
    void start() {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(out.string()));
        LocalPrintRun::Order order;
        order.report.store = &store;
        order.report.pageCount = 3;
        order.pages = {1, 2, 3};
        order.title = "SALES";
        run.start(std::move(printer), std::move(order));
    }
    // Handles the events until nothing is left to do: the run has ended or waits for the printer.
    void handleEvents() {
        do {
            QCoreApplication::processEvents();
        } while (run.running() && !run.waitingForPrinter());
    }
    bool spoolLeft() const { return !std::filesystem::is_empty(spoolDir); }

    QGuiApplication& app = guiApp(); // before the printer
    pdfcheck::TempFolder tmp;
    std::filesystem::path out = tmp.path() / "printed.pdf";
    std::filesystem::path spoolDir = tmp.path() / "spool";
    QByteArray oldTmp;
    bool hadTmp = false;
    viewer::LineStore store;
    print::SharedPrinter shared;
    LocalPrintRun run;
    std::vector<bool> ends;
    int drawn = 0;
};

// The print worker holds the printer: the run leaves one waiter and nothing else happens (no page,
// no retry) until the worker gives the printer back from its own thread; the worker may even take
// it again first, and the run waits once more. Then the run holds it while it draws.
TEST_F(LocalPrintRunTest, WaitsForTheSharedPrinterUntilItIsGivenBack) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    ASSERT_TRUE(shared.tryBegin());
    start();
    for (int i = 0; i < 3; ++i)
        handleEvents();
    EXPECT_TRUE(run.waitingForPrinter());
    EXPECT_EQ(shared.waiting(), 1u);
    EXPECT_EQ(drawn, 0);

    std::thread([&] {
        shared.end();
        ASSERT_TRUE(shared.tryBegin()); // the worker's next job comes first
    }).join();
    handleEvents();
    EXPECT_TRUE(run.waitingForPrinter());
    EXPECT_EQ(shared.waiting(), 1u);
    EXPECT_EQ(drawn, 0);

    bool heldWhileDrawing = true;
    run.afterPage = [&](int) { heldWhileDrawing = heldWhileDrawing && shared.printing(); };
    std::thread([&] { shared.end(); }).join();
    handleEvents();
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_TRUE(heldWhileDrawing);
    EXPECT_FALSE(shared.printing());
    EXPECT_EQ(pdfcheck::pageCount(out), 3);
    EXPECT_FALSE(spoolLeft());
}

// Stopped while it waits: the run ends at once, its waiter is gone, and it never takes the printer.
TEST_F(LocalPrintRunTest, StoppedWhileWaitingEndsWithoutThePrinter) {
    ASSERT_TRUE(shared.tryBegin());
    bool delivered = false;
    run.deliver = [&](const PrintSpool::Destination&, const QString&, const QString&) {
        delivered = true;
        return QString();
    };
    start();
    handleEvents();
    ASSERT_TRUE(run.waitingForPrinter());
    run.stop();
    handleEvents();
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(shared.waiting(), 0u);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(spoolLeft());
    shared.end(); // the worker is done: nothing of the run wakes up
    handleEvents();
    EXPECT_FALSE(shared.printing());
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(drawn, 0);
}

// A run that goes away while it waits leaves no waiter behind.
TEST_F(LocalPrintRunTest, ARunGoneWhileWaitingLeavesNoWaiter) {
    ASSERT_TRUE(shared.tryBegin());
    {
        LocalPrintRun other;
        other.setSharedPrinter(&shared);
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(out.string()));
        LocalPrintRun::Order order;
        order.report.store = &store;
        order.pages = {1};
        other.start(std::move(printer), std::move(order));
        EXPECT_EQ(shared.waiting(), 1u);
    }
    EXPECT_EQ(shared.waiting(), 0u);
    EXPECT_FALSE(spoolLeft());
    shared.end();
}

} // namespace
} // namespace rr::localprint
