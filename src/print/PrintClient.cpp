/*
 * Wires the print worker into the client core and carries values between the user-interface thread
 * and the worker's thread. attach registers a one-second tick that copies the server's three waits
 * into atomics and carries out a restart the worker asked for. onStart builds a PrintWorkerContext
 * whose callbacks read those atomics and the client id, call the observers and request restarts,
 * then creates one worker, gives it the printer map and either starts its thread or only registers
 * it. mutex_ guards the client id, both observers and the restart reason, which the two threads
 * share.
 */
#include "print/PrintClient.h"

#include <thread>

#include "common/MachineFacts.h"
#include "core/Registry.h"

namespace rr::print {

PrintClient::PrintClient(const core::FeatureContext& context, Links links,
                         std::function<std::string()> clientNumber, std::unique_ptr<PrinterBackend> backend,
                         std::unique_ptr<PictureSource> pictures)
    : ctx_(context), links_(links), clientNumber_(std::move(clientNumber)), backend_(std::move(backend)),
      pictures_(std::move(pictures)) {}

PrintClient::~PrintClient() {
    // The worker's context holds references to backend_, pictures_ and shared_, so it is stopped
    // here before any of those members is destroyed.
    if (worker_) worker_->stop();
}

void PrintClient::attach(core::Registry& registry) {
    // The waits the server sets and a restart the worker asks for reach the worker's thread
    // through this tick of the user-interface thread.
    registry.timer("print-watch", 1000, [this] { watchTick(); }).start();
}

void PrintClient::watchTick() {
    // The worker never reads ctx_.values itself: it sees these copies through the waits callback
    // built in onStart.
    waitA_ = ctx_.values.printWaitA();
    waitG_ = ctx_.values.printWaitG();
    waitS_ = ctx_.values.printWaitS();
    // exchange(false) consumes the request, so each request restarts the client once; a request
    // made later sets the flag again.
    if (restartWanted_.exchange(false)) {
        std::string reason;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reason = restartReason_;
        }
        ctx_.host.restartClient(reason);
    }
}

std::string PrintClient::clientId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clientId_;
}

void PrintClient::setObserver(std::function<void(const std::vector<ControlBlockView>&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

void PrintClient::setHistoryObserver(std::function<void(const FinishedJob&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    historyObserver_ = std::move(observer);
}

void PrintClient::onLoggedIn() {
    // Without a getter the client id keeps its last value, empty if none was ever set.
    if (!clientNumber_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    clientId_ = clientNumber_();
}

void PrintClient::onStart() {
    // A second onStart keeps the existing worker.
    if (worker_) return;
    // Fills the atomics from the server's values before the worker's first pass, so it does not
    // start on the defaults of 300, 80 and 120.
    watchTick();
    PrintWorkerContext wc{ctx_.sender,
                          ctx_.clock,
                          links_.printFrames,
                          *backend_,
                          *pictures_,
                          shared_,
                          ctx_.folders.cacheFolder,
                          ctx_.folders.loggingFolder / "threadError.log",
                          [this](const std::string& line) { return links_.outMessages.putOutMessage(line); },
                          [this](const std::string& line) { ctx_.host.exceptLog(line); },
                          [this] { return clientId(); },
                          [this] {
                              // The order follows PrintWaits: started, accepted, getting.
                              return PrintWaits{waitS_.load(), waitA_.load(), waitG_.load()};
                          },
                          sleep_ ? sleep_ : std::function<void(int)>([](int ms) {
                              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                          }),
                          [this](const std::vector<ControlBlockView>& blocks) {
                              // The observer runs with mutex_ held, so it must not call
                              // setObserver, setHistoryObserver or clientId, which lock the same
                              // non-recursive mutex.
                              std::lock_guard<std::mutex> lock(mutex_);
                              if (observer_) observer_(blocks);
                          },
                          [this](const std::string& reason) {
                              {
                                  std::lock_guard<std::mutex> lock(mutex_);
                                  restartReason_ = reason;
                              }
                              // The reason is stored before the flag is raised, so watchTick never
                              // sees the flag without the reason that goes with it.
                              restartWanted_ = true;
                          },
                          &activeWorker_,
                          getUserName(),
                          ctx_.threadList};
    // Only the worker created last reads and prints, and a distributor never prints: so only the
    // single-printer worker is created.
    worker_ = std::make_unique<TPrintPCLThread>(std::move(wc), "singlePrinter", "(singlePrinter)");
    PrinterMap map(ctx_.settings.readSection("printers"));
    // The status line is only written when the [printers] section names at least one printer.
    if (!map.empty()) ctx_.host.status("printer names mapped to queues by the settings section [printers]");
    worker_->setPrinterMap(std::move(map));
    worker_->setJobFinished([this](const FinishedJob& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (historyObserver_) historyObserver_(job);
    });
    ctx_.host.status("print worker started, printers: " + backend_->description());
    // With threaded_ false the worker is only registered as active, and tests call runOnce
    // themselves.
    if (threaded_)
        worker_->start();
    else
        worker_->registerActive();
}

void PrintClient::onTerminating() {
    if (worker_) worker_->stop();
}

} // namespace rr::print
