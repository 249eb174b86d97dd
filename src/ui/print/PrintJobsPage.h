// The page of the print jobs: the used control blocks of the print worker, live. The worker's
// changes arrive as copies posted to this window's thread; nothing is polled.
#pragma once

#include <QWidget>

#include <memory>

#include "print/PrintClient.h"
#include "ui/print/PrintJobsModel.h"

class QLabel;
class QTableView;

namespace rr::ui {

class PrintJobsPage final : public QWidget {
    Q_OBJECT
public:
    explicit PrintJobsPage(print::PrintClient& client, QWidget* parent = nullptr);
    ~PrintJobsPage() override;

    PrintJobsModel& model() { return *model_; }

private:
    void showBlocks(std::vector<print::ControlBlockView> blocks);

    // Shared with the print client's observer: the worker posts through it while the page lives;
    // the page and the client may end in either order.
    struct Relay;
    std::shared_ptr<Relay> relay_;
    QString printers_;
    PrintJobsModel* model_;
    QTableView* table_;
    QLabel* summary_;
};

} // namespace rr::ui
