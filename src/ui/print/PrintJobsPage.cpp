#include "ui/print/PrintJobsPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>
#include <mutex>

#include "common/DateTime.h"
#include "print/TPrintPCLControlBlock.h"
#include "ui/PageHost.h"

namespace rr::ui {

struct PrintJobsPage::Relay {
    std::mutex mutex;
    PrintJobsPage* page = nullptr; // null once the page ends
};

void PrintJobsPage::install(PageHost& host, print::PrintClient& client) {
    auto* page = new PrintJobsPage(client);
    host.addPage(page, page->windowTitle());
}

PrintJobsPage::PrintJobsPage(print::PrintClient& client, QWidget* parent)
    : QWidget(parent), relay_(std::make_shared<Relay>()),
      printers_(QString::fromStdString(client.backend().description())) {
    setObjectName("tsPrintJobs");
    setWindowTitle(QString::fromUtf8("Utskrifter")); // the tab's caption
    model_ = new PrintJobsModel([] { return localUnixSeconds(std::chrono::system_clock::now()); }, this);
    table_ = new QTableView(this);
    table_->setObjectName("sgPrintJobs");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(false);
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
    layout->addWidget(historyTable_, 2);
    showBlocks({});
    relay_->page = this;
    client.setObserver([relay = relay_](const std::vector<print::ControlBlockView>& blocks) {
        // From the worker's thread to this window's thread; the page cannot end meanwhile.
        std::lock_guard<std::mutex> lock(relay->mutex);
        if (!relay->page) return;
        QPointer<PrintJobsPage> self(relay->page);
        QMetaObject::invokeMethod(
            relay->page,
            [self, copy = blocks]() mutable {
                if (self) self->showBlocks(std::move(copy));
            },
            Qt::QueuedConnection);
    });
    client.setHistoryObserver([relay = relay_](const print::FinishedJob& job) {
        std::lock_guard<std::mutex> lock(relay->mutex);
        if (!relay->page) return;
        QPointer<PrintJobsPage> self(relay->page);
        QMetaObject::invokeMethod(
            relay->page,
            [self, copy = job]() mutable {
                if (self) self->history_->add(std::move(copy));
            },
            Qt::QueuedConnection);
    });
}

PrintJobsPage::~PrintJobsPage() {
    std::lock_guard<std::mutex> lock(relay_->mutex);
    relay_->page = nullptr;
}

void PrintJobsPage::showBlocks(std::vector<print::ControlBlockView> blocks) {
    summary_->setText(QString("%1 / %2 control blocks in use, printers: %3")
                          .arg(blocks.size())
                          .arg(print::TPrintPCLControlBlock::kBlocks)
                          .arg(printers_));
    model_->setBlocks(std::move(blocks));
}

} // namespace rr::ui
