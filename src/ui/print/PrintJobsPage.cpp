#include "ui/print/PrintJobsPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>

#include "common/DateTime.h"
#include "print/TPrintPCLControlBlock.h"

namespace rr::ui {

PrintJobsPage::PrintJobsPage(print::PrintClient& client, QWidget* parent) : QWidget(parent), client_(client) {
    setObjectName("tsPrintJobs");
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_);
    show({});
    QPointer<PrintJobsPage> self(this);
    client_.setObserver([self](const std::vector<print::ControlBlockView>& blocks) {
        // From the worker's thread to this window's thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, copy = blocks]() mutable {
                if (self) self->show(std::move(copy));
            },
            Qt::QueuedConnection);
    });
}

PrintJobsPage::~PrintJobsPage() {
    client_.setObserver({});
}

void PrintJobsPage::show(std::vector<print::ControlBlockView> blocks) {
    summary_->setText(QString("%1 / %2 control blocks in use, printers: %3")
                          .arg(blocks.size())
                          .arg(print::TPrintPCLControlBlock::kBlocks)
                          .arg(QString::fromStdString(client_.backend().description())));
    model_->setBlocks(std::move(blocks));
}

} // namespace rr::ui
