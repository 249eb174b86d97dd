/*
 * Connects a page of print-job tables to the print client. install registers a tab that is made on
 * first use, and gives the client two observers that copy each report and post it to the window's
 * thread. A shared Relay, guarded by its mutex, holds the QObject that the queued calls are aimed
 * at. RelayEnd, a child of the window, clears that pointer when it is destroyed, so later reports
 * are dropped. Each queued call asks the host for the page by name, which makes it when needed,
 * and hands the copy to showBlocks or to the history model.
 */
#include "ui/print/PrintJobsPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <mutex>

#include "common/DateTime.h"
#include "print/TPrintPCLControlBlock.h"
#include "ui/PageHost.h"
#include "ui/TForm1.h"

namespace rr::ui {

namespace {

// What the print worker's thread posts through: the window's thread makes the page when it is not
// made yet (the history of the session lives in the page) and shows the change in it.
struct Relay {
    // Guards target between the worker's thread, which reads it in post, and the window's thread,
    // which clears it in ~RelayEnd.
    std::mutex mutex;
    QObject* target = nullptr; // null once the window ends
};

// Ends with the window, after which nothing is posted.
class RelayEnd final : public QObject {
public:
    // Queued calls are aimed at this object, so they run on the thread of the window it belongs
    // to.
    RelayEnd(std::shared_ptr<Relay> relay, QObject* window) : QObject(window), relay_(std::move(relay)) {
        relay_->target = this;
    }
    ~RelayEnd() override {
        // Holding the lock here means a post that has passed its null check finishes queueing
        // before target is cleared; every later post returns early.
        std::lock_guard<std::mutex> lock(relay_->mutex);
        relay_->target = nullptr;
    }

private:
    std::shared_ptr<Relay> relay_;
};

// Runs show(page) on the window's thread, the page made first when it is not yet.
void post(Relay& relay, PageHost& host, std::function<void(PrintJobsPage&)> show) {
    // The lock is held across invokeMethod so the target cannot be destroyed between the check and
    // the queueing.
    std::lock_guard<std::mutex> lock(relay.mutex);
    if (!relay.target) return;
    QMetaObject::invokeMethod(
        relay.target,
        [&host, show = std::move(show)] {
            // host.page may make the page here; when the result is not a PrintJobsPage, the posted
            // change is dropped.
            if (auto* page = qobject_cast<PrintJobsPage*>(host.page(QStringLiteral("tsPrintJobs"))))
                show(*page);
        },
        Qt::QueuedConnection);
}

} // namespace

void PrintJobsPage::install(PageHost& host, print::PrintClient& client) {
    // Made when first shown, or when the worker first tells of a job.
    host.addPage(QStringLiteral("tsPrintJobs"), caption(), [&client] { return new PrintJobsPage(client); });
    // Shared by both observers and RelayEnd, so it lives as long as any of them holds it.
    auto relay = std::make_shared<Relay>();
    // Owned by the window as its Qt parent; its destruction is what stops posting.
    new RelayEnd(relay, &host.window());
    // Runs on the worker's thread; the blocks are copied into the posted call so the data outlives
    // this callback.
    client.setObserver([relay, &host](const std::vector<print::ControlBlockView>& blocks) {
        post(*relay, host,
             [copy = blocks](PrintJobsPage& page) mutable { page.showBlocks(std::move(copy)); });
    });
    client.setHistoryObserver([relay, &host](const print::FinishedJob& job) {
        post(*relay, host,
             [copy = job](PrintJobsPage& page) mutable { page.history_->add(std::move(copy)); });
    });
}

QString PrintJobsPage::caption() {
    return QString::fromUtf8("Utskrifter");
}

PrintJobsPage::PrintJobsPage(print::PrintClient& client, QWidget* parent)
    : QWidget(parent), printers_(QString::fromStdString(client.backend().description())) {
    setObjectName("tsPrintJobs");
    setWindowTitle(caption());
    // The model gets a clock that returns the current local time in Unix seconds each time it is
    // called.
    model_ = new PrintJobsModel([] { return localUnixSeconds(std::chrono::system_clock::now()); }, this);
    table_ = new QTableView(this);
    table_->setObjectName("sgPrintJobs");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(false);
    // The LastError column takes the spare width, since the last section no longer stretches.
    table_->horizontalHeader()->setSectionResizeMode(PrintJobsModel::LastError, QHeaderView::Stretch);
    table_->verticalHeader()->setVisible(false);
    summary_ = new QLabel(this);
    summary_->setObjectName("lblPrintJobs");
    history_ = new PrintHistoryModel(this);
    historyTable_ = new QTableView(this);
    historyTable_->setObjectName("sgPrintHistory");
    historyTable_->setModel(history_);
    historyTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    historyTable_->setWordWrap(false);
    historyTable_->verticalHeader()->setVisible(false);
    QHeaderView* historyHeader = historyTable_->horizontalHeader();
    historyHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
    historyHeader->setSectionResizeMode(PrintHistoryModel::Error, QHeaderView::Stretch);
    auto* historyCaption = new QLabel(
        QString("finished jobs of this session, newest first (the last %1)").arg(PrintHistoryModel::kRows),
        this);
    historyCaption->setObjectName("lblPrintHistory");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addWidget(historyCaption);
    // With stretch factors 1 and 2, the history table gets twice the extra height that the job
    // table gets.
    layout->addWidget(historyTable_, 2);
    // Fills the summary with zero blocks in use before the worker's first report arrives.
    showBlocks({});
}

PrintJobsPage::~PrintJobsPage() = default;

void PrintJobsPage::showBlocks(std::vector<print::ControlBlockView> blocks) {
    // For example, with 3 blocks reported the label reads "3 / kBlocks control blocks in use,
    // printers: " followed by the description.
    summary_->setText(QString("%1 / %2 control blocks in use, printers: %3")
                          .arg(blocks.size())
                          .arg(print::TPrintPCLControlBlock::kBlocks)
                          .arg(printers_));
    // The blocks are moved only after their count has been read for the summary.
    model_->setBlocks(std::move(blocks));
}

} // namespace rr::ui
