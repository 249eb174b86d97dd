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
    // Adds the page's tab tsPrintJobs.
    static void install(PageHost& host, print::PrintClient& client);

    PrintJobsModel& model() { return *model_; }
    PrintHistoryModel& history() { return *history_; }

private:
    void showBlocks(std::vector<print::ControlBlockView> blocks);

    // Shared with the print client's observer: the worker posts through it while the page lives;
    // the page and the client may end in either order.
    struct Relay;
    std::shared_ptr<Relay> relay_;
    QString printers_;
    PrintJobsModel* model_;
    QTableView* table_;
    PrintHistoryModel* history_;
    QTableView* historyTable_;
    QLabel* summary_;
};

} // namespace rr::ui
