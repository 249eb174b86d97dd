// The page of the print jobs: the used control blocks of the print worker, live. The worker's
// changes arrive as copies posted to this window's thread; nothing is polled.
#pragma once

#include <QWidget>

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
    void show(std::vector<print::ControlBlockView> blocks);

    print::PrintClient& client_;
    PrintJobsModel* model_;
    QTableView* table_;
    QLabel* summary_;
};

} // namespace rr::ui
