// The client without its windows: folders, settings, the connection and its supervision, the
// queue and the dispatcher, the features of the composition root, restart and end. The program's
// main window and the headless runner compose one of these and drive it with their timers and
// events; tests drive it with fakes. Everything here runs on the user-interface thread except
// where a member says otherwise.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExceptionLog.h"
#include "app/IniSettings.h"
#include "app/Paths.h"
#include "app/ServerList.h"
#include "app/Startup.h"
#include "common/Clock.h"
#include "common/Timers.h"
#include "core/ClientView.h"
#include "core/CoreRegistry.h"
#include "core/FeatureContext.h"
#include "core/FeatureList.h"
#include "core/GuardedTimers.h"
#include "core/Host.h"
#include "core/OutMessages.h"
#include "core/UpdateSchedule.h"
#include "net/ConnectionLink.h"
#include "net/Dispatcher.h"
#include "net/Event.h"
#include "net/Liveness.h"
#include "net/MessageQueue.h"
#include "net/Sender.h"
#include "net/ServerValues.h"
#include "net/Supervisor.h"
#include "session/Session.h"
#include "session/TokenStore.h"
#include "update/SelfUpdate.h"

namespace rr::app {

// The front end the client runs with; the composition root lists the features of each.
enum class Front { Windows, Headless };

// What the platform provides; everything left empty gets the program's default. Tests replace
// the launcher, the waits, the end of the event loop, the token store and the connections.
struct ClientPlatform {
    // Starts a program detached (the restart).
    std::function<bool(const std::filesystem::path&, const std::vector<std::string>&,
                       const std::filesystem::path&)>
        launcher;
    std::function<void(int ms)> wait;         // the waits before a restart
    std::function<void(int exitCode)> quit;   // ends the event loop
    std::unique_ptr<TokenStore> tokenStore;   // default: the protected store of the platform
    net::ConnectionFactory connectionFactory; // default: connection threads
    // The self-update: tests trust a key of their own and may start downloaded programs their way
    // (default: the publisher key built into the program; programs started detached).
    std::optional<update::PublisherKey> testUpdateKey;
    update::SelfUpdate::Launcher updateLauncher;
};

class ClientCore final : public net::CommandSender,
                         public core::Host,
                         public core::OutMessages,
                         public core::UpdateSchedule,
                         private net::SupervisorHost {
public:
    // startup has run with Outcome::Run; settings is the store it ran with.
    ClientCore(const Startup& startup, std::unique_ptr<IniSettings> settings, ClientPlatform platform,
               TimerService& timers, net::EventSink& sink, core::ClientView& view, Front front,
               const Clock& clock = SystemClock::instance());
    ~ClientCore() override;
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    // The timers of start-up are set up and the first connect timer runs.
    void start();
    // The main window is on the screen: the start's work that waits for it runs now (once). The
    // headless client has no window: such work runs at once.
    void windowShown();
    // Work of the start that need not delay the window: runs when the window is on the screen.
    void afterWindowShown(std::function<void()> work);

    // Every event of the connection threads, the queue and the system, on the user-interface
    // thread. Once the end is asked for, the first event ends the client, and frames still waiting
    // for their turn are dropped.
    void handleEvent(const net::Event& e);
    // Asks for the end from any thread or a signal handler (it only sets a flag): the next event
    // handled ends the client before anything queued is processed.
    void requestEnd() { endRequested_.store(true); }
    std::atomic<bool>& endRequestFlag() { return endRequested_; }

    void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") override;

    // core::Host
    bool isOnline() const override;
    bool mainConnected() const override;
    void announceLoggedIn() override;
    void announceLoggedOff() override;
    // Restart: logs the reason, reports it, writes the trace, starts the restart script after a
    // random wait of 3 to 6 seconds and ends. Ending: logoff and DISCONNECT, connections down.
    void restartClient(const std::string& reason) override;
    void terminateClient() override;
    void exceptLog(std::string_view line) override;
    void status(std::string_view line) override;
    void notice(std::string_view text) override;
    // core::UpdateSchedule (the self-update and the session), core::OutMessages (the print client)
    void scheduleUpdateCheck(int ms) override;
    bool putOutMessage(std::string text) override;

    // The exception handler of the user-interface thread.
    void appException(const std::string& message, bool ioError = false);

    // The feature of that class, or nullptr when this front end does not run it.
    template <typename T> T* feature() const { return features_.find<T>(); }
    const core::FeatureList& features() const { return features_; }
    session::Session& session() { return *session_; }

    const Paths& paths() const { return paths_; }
    IniSettings& settings() { return *settings_; }
    net::ConnectionLink& link() { return link_; }
    net::TProcessMessagesThread& queue() { return *queue_; }
    net::Dispatcher& dispatcher() { return *dispatcher_; }
    net::Supervisor& supervisor() { return *supervisor_; }
    const net::ServerValues& values() const { return values_; }
    const net::Liveness& liveness() const { return liveness_; }
    TokenStore& tokenStore() { return *tokenStore_; }
    bool terminating() const { return terminating_; }
    int instance() const { return instance_; }
    const ExceptionLog& exceptionLog() const { return exceptionLog_; }
    const std::string& keyMask() const { return keyMask_; }
    const std::string& captionSuffix() const { return serverList_.captionSuffix(); }

private:
    // net::SupervisorHost
    void sendExceptionLogs() override;
    void connectionUp() override;
    void connectionDown() override;
    void closeForms() override;
    void connectionLamp(Color c) override;
    void hourlyCleanup() override;
    void weeklyCleanup() override;
    void threadErrorLog(const std::string& line) override;
    void statusLine(const std::string& line) override { status(std::string_view(line)); }
    net::GreetingFacts greetingFacts() override;
    void updateCheck() override;

    void showVersionPanel(const std::string& text);

    ClientPlatform platform_;
    CommandLineOptions options_;
    int instance_ = 1;
    std::string userName_;
    std::string computerName_;
    std::int64_t lastExLogDelete_ = 0;
    net::EventSink& sink_;
    core::ClientView& view_;
    const Clock& clock_;
    core::GuardedTimers timers_;
    Paths paths_;
    std::unique_ptr<IniSettings> settings_;
    ServerList serverList_;
    ExceptionLog exceptionLog_;
    std::unique_ptr<TokenStore> tokenStore_;
    core::Folders folders_;
    net::ConnectionLink link_;
    net::Liveness liveness_;
    net::ServerValues values_;
    std::unique_ptr<net::TProcessMessagesThread> queue_;
    std::unique_ptr<net::Dispatcher> dispatcher_;
    std::unique_ptr<net::Supervisor> supervisor_;
    std::unique_ptr<core::CoreRegistry> registry_;
    std::unique_ptr<core::FeatureContext> context_;
    core::FeatureList coreHandlers_; // keep-alives, values, the text file, connection commands
    core::FeatureList features_;     // the composition root's features
    session::Session* session_ = nullptr;
    std::string keyMask_;
    net::TlsSettings tls_; // TLS on the connections, from the settings
    std::string lastVersionPanel_;
    bool handleExceptions_ = true;
    bool terminating_ = false;
    std::atomic<bool> endRequested_{false};
    bool restarting_ = false;
    Front front_;
    bool windowShown_ = false;
    std::vector<std::function<void()>> afterWindowShown_;
};

} // namespace rr::app
