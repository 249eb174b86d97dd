// The client without its windows: folders, settings, the connection and its supervision, the
// queue and the dispatcher, the login session, restart and end. The program's main window and
// the headless runner compose one of these and drive it with their timers and events; tests drive
// it with fakes. Everything here runs on the user-interface thread except where a member says
// otherwise.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExceptionLog.h"
#include "app/IniSettings.h"
#include "app/Paths.h"
#include "app/ServerList.h"
#include "app/Startup.h"
#include "browse/Session.h"
#include "browse/SessionView.h"
#include "browse/TokenStore.h"
#include "common/Clock.h"
#include "common/Timers.h"
#include "net/ConnectionLink.h"
#include "net/Dispatcher.h"
#include "net/Event.h"
#include "net/MessageQueue.h"
#include "net/Sender.h"
#include "net/Supervisor.h"

namespace rr::app {

struct ClientConfig {
    // Launchers and hooks; everything left empty gets the program's default.
    // Starts a program detached (the restart): tests replace it.
    std::function<bool(const std::filesystem::path&, const std::vector<std::string>&,
                       const std::filesystem::path&)>
        launcher;
    std::function<void(int ms)> wait;                     // the waits before a restart
    std::function<void(int exitCode)> quit;               // ends the event loop
    std::function<void(const std::string&)> statusLine;   // one line per state change
    std::function<void(const std::string&)> notice;       // a notice the user should see
    std::function<void(Color)> connectionLamp;            // status bar lamp 1
    std::function<void(const std::string&)> versionPanel; // status bar version panel
    std::function<void()> closeForms;                     // every window but the main window
    std::unique_ptr<TokenStore> tokenStore;               // default: the protected store of the platform
    net::ConnectionFactory connectionFactory;             // default: connection threads
};

class ClientCore final : public net::CommandSender {
public:
    // startup has run with Outcome::Run; settings is the store it ran with.
    ClientCore(const Startup& startup, std::unique_ptr<IniSettings> settings, ClientConfig config,
               TimerControl& timers, net::EventSink& sink, browse::SessionView& view,
               const Clock& clock = SystemClock::instance());
    ~ClientCore() override;
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    // The timers of start-up are set up and the first connect timer runs.
    void start();

    void handleEvent(const net::Event& e);
    void onTimer(TimerId id);

    void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") override;

    // Restart: logs the reason, reports it, writes the trace, starts the restart script after a
    // random wait of 3 to 6 seconds and ends. Ending: logoff and DISCONNECT, connections down.
    void restartClient(const std::string& reason);
    void terminateClient();
    // The exception handler of the user-interface thread.
    void appException(const std::string& message, bool ioError = false);

    const Paths& paths() const { return paths_; }
    IniSettings& settings() { return *settings_; }
    ServerList& serverList() { return serverList_; }
    net::ConnectionLink& link() { return link_; }
    net::TProcessMessagesThread& queue() { return *queue_; }
    net::Dispatcher& dispatcher() { return *dispatcher_; }
    net::Supervisor& supervisor() { return *supervisor_; }
    browse::Session& session() { return *session_; }
    TokenStore& tokenStore() { return *tokenStore_; }
    bool terminating() const { return terminating_; }
    int instance() const { return instance_; }
    const ExceptionLog& exceptionLog() const { return exceptionLog_; }
    const std::string& keyMask() const { return keyMask_; }
    const std::string& captionSuffix() const { return serverList_.captionSuffix(); }

private:
    void wireDispatcher();
    void wireSupervisor();
    void exceptLog(const std::string& line);
    void status(const std::string& line);
    void closeTimerTimer();

    ClientConfig config_;
    CommandLineOptions options_;
    int instance_ = 1;
    std::string userName_;
    std::string computerName_;
    std::int64_t lastExLogDelete_ = 0;
    TimerControl& timers_;
    net::EventSink& sink_;
    browse::SessionView& view_;
    const Clock& clock_;
    Paths paths_;
    std::unique_ptr<IniSettings> settings_;
    ServerList serverList_;
    ExceptionLog exceptionLog_;
    std::unique_ptr<TokenStore> tokenStore_;
    net::ConnectionLink link_;
    std::unique_ptr<net::TProcessMessagesThread> queue_;
    std::unique_ptr<net::Dispatcher> dispatcher_;
    std::unique_ptr<net::Supervisor> supervisor_;
    std::unique_ptr<browse::Session> session_;
    std::string keyMask_;
    std::string lastVersionPanel_;
    bool handleExceptions_ = true;
    bool terminating_ = false;
    bool restarting_ = false;
};

} // namespace rr::app
