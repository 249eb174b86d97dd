// The print client as a feature of the client core: the print worker that takes the server's print
// jobs from the incoming message queue, prints them on the machine's printers (CUPS or an output
// folder) and reports back through the outgoing-message table. It needs no window: the headless
// print agent runs it as the program with windows does.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/OutMessages.h"
#include "net/MessageQueue.h"
#include "print/ControlBlockView.h"
#include "print/FinishedJob.h"
#include "print/PictureSource.h"
#include "print/PrinterBackend.h"
#include "print/SharedPrinter.h"
#include "print/TPrintPCLThread.h"

namespace rr::print {

class PrintClient final : public core::Feature {
public:
    // What the print client alone gets of the client core: the incoming queue it takes the print
    // frames from and the outgoing-message table it leaves its reports in.
    struct Links {
        net::TProcessMessagesThread& printFrames;
        core::OutMessages& outMessages;
    };

    // clientNumber is read on the user-interface thread at every login: the session's company.
    PrintClient(const core::FeatureContext& context, Links links, std::function<std::string()> clientNumber,
                std::unique_ptr<PrinterBackend> backend, std::unique_ptr<PictureSource> pictures);
    ~PrintClient() override;

    std::string_view name() const override { return "print"; }
    void attach(core::Registry& registry) override;
    void onStart() override;
    void onLoggedIn() override;
    void onTerminating() override;

    // The printer that the user's local printing shares with the worker.
    SharedPrinter& sharedPrinter() { return shared_; }
    PrinterBackend& backend() { return *backend_; }
    // The job panel: called on the worker's thread with a copy of the used control blocks whenever
    // they change; the window posts it to its own thread.
    void setObserver(std::function<void(const std::vector<ControlBlockView>&)> observer);
    // The job history: called on the worker's thread for every job that leaves its control block.
    void setHistoryObserver(std::function<void(const FinishedJob&)> observer);
    // The print workers as the client report lists them: display name and role of each.
    std::vector<std::pair<std::string, std::string>> workerNames() const {
        if (!worker_) return {};
        return {{worker_->displayName(), worker_->role()}};
    }
    // The worker, for tests (null before onStart).
    TPrintPCLThread* worker() { return worker_.get(); }
    // Starts the worker thread (onStart does); false: tests drive runOnce themselves.
    void setThreaded(bool threaded) { threaded_ = threaded; }
    // How the worker waits (real sleeps; tests move their clock instead). Before onStart.
    void setSleep(std::function<void(int ms)> sleep) { sleep_ = std::move(sleep); }

private:
    void watchTick();
    std::string clientId() const;

    const core::FeatureContext& ctx_;
    Links links_;
    std::function<std::string()> clientNumber_;
    std::unique_ptr<PrinterBackend> backend_;
    std::unique_ptr<PictureSource> pictures_;
    SharedPrinter shared_;
    std::atomic<std::uint64_t> activeWorker_{0};
    std::atomic<int> waitA_{300}, waitG_{80}, waitS_{120};
    std::atomic<bool> restartWanted_{false};
    std::string restartReason_;
    mutable std::mutex mutex_; // clientId_, observer_, historyObserver_, restartReason_
    std::string clientId_;
    std::function<void(const std::vector<ControlBlockView>&)> observer_;
    std::function<void(const FinishedJob&)> historyObserver_;
    bool threaded_ = true;
    std::function<void(int ms)> sleep_;
    std::unique_ptr<TPrintPCLThread> worker_;
};

} // namespace rr::print
