// The page of the print jobs: the used control blocks of the print worker, live, and below them the
// jobs of this session that have left their blocks (printed or given back), so that an operator
// sees what was printed where. The worker's changes arrive as copies posted to this window's
// thread; nothing is polled.
#pragma once

#include <QWidget>

#include <memory>

#include "print/PrintClient.h"
#include "ui/print/PrintHistoryModel.h"
#include "ui/print/PrintJobsModel.h"

class QLabel;
class QTableView;

namespace rr::ui {

class PageHost;

class PrintJobsPage final : public QWidget {
    Q_OBJECT
public:
    explicit PrintJobsPage(print::PrintClient& client, QWidget* parent = nullptr);
    ~PrintJobsPage() override;
    // Adds the page's tab tsPrintJobs, the page made when first shown or when the print worker
    // first tells of a change (the worker's changes are posted to the window's thread).
    static void install(PageHost& host, print::PrintClient& client);
    // The tab's caption (the page's window title).
    static QString caption();

    PrintJobsModel& model() { return *model_; }
    PrintHistoryModel& history() { return *history_; }

private:
    void showBlocks(std::vector<print::ControlBlockView> blocks);

    QString printers_;
    PrintJobsModel* model_;
    QTableView* table_;
    PrintHistoryModel* history_;
    QTableView* historyTable_;
    QLabel* summary_;
};

} // namespace rr::ui
