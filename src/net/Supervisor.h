// Keeps the client connected: opens the main connection to an entry of the server list, greets
// the server, sends keep-alives and watches the server's, reconnects after a loss with a new
// entry, moves to a newly announced server address on its due date, opens and closes the request
// connection on the server's request, drains the outgoing-message table of the print worker and
// watches the liveness of the connection and queue threads. Everything runs on the user-interface
// thread, driven by the timers and the connection events; sendTcpData may be called from any
// thread.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "common/Color.h"
#include "common/Lamps.h"
#include "common/SettingsStore.h"
#include "common/Timers.h"
#include "net/Connection.h"
#include "net/ConnectionLink.h"
#include "net/Dispatcher.h"
#include "net/Event.h"
#include "net/Liveness.h"
#include "net/MessageQueue.h"
#include "net/Sender.h"
#include "net/ServerValues.h"
#include "net/SupervisionMessages.h"
#include "net/TcpThread.h"

namespace rr::net {

// What supervision asks of the rest of the client. Everything is called on the user-interface
// thread.
class SupervisorHost {
public:
    virtual ~SupervisorHost() = default;
    virtual void restartClient(const std::string& reason) = 0;
    virtual void sendExceptionLogs() = 0;     // the stored exception logs, at every connect
    virtual void connectionUp() = 0;          // connected and about to greet: the features hear it
    virtual void connectionDown() = 0;        // the loss is handled: the features hear it
    virtual void closeForms() = 0;            // every window but the main window
    virtual void connectionLamp(Color c) = 0; // status bar lamp 1
    virtual void hourlyCleanup() = 0;
    virtual void weeklyCleanup() = 0;
    virtual void threadErrorLog(const std::string& line) = 0;
    virtual void statusLine(const std::string& line) = 0; // one line per state change
    virtual GreetingFacts greetingFacts() = 0;            // everything of the greeting but the port
    virtual void updateCheck() {} // the update check of the timer's tick, after the request-connection step
};

class Supervisor : public CommandSender {
public:
    static constexpr int kOutSlots = 501;
    static constexpr int kTcpLiveLimit = 90;
    static constexpr int kMaxThreads = 5;

    struct Config {
        std::vector<HostPort> serverList; // 30 entries
        int serverIndex = 1;              // the entry in use (1-based)
        std::string firstHost;            // the host of entry 1 as set at start-up
    };

    Supervisor(TimerService& timers, const Clock& clock, ConnectionLink& link, TProcessMessagesThread& queue,
               Dispatcher& dispatcher, Liveness& liveness, const ServerValues& values,
               SettingsStore& settings, EventSink& sink, ConnectionFactory factory, SupervisorHost& host,
               Config config);
    ~Supervisor() override;

    // Starts the timers of start-up: connect, hourly, restart.
    void start();

    void ztconnect();
    void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") override;

    // Timer handlers ("now" comes from the clock).
    void connectTimerTimer();
    void aliveTimerTimer();
    void outMsgTimerTimer();
    void hourlyTimerTimer();
    void checkLastActionTimerTimer();
    void checkUpdateRequestStep(); // the request-connection step of the update-check tick

    // Connection events. arg2 of the event is the connection's generation.
    void handleEvent(const Event& e);
    void onConnected();
    void onDisconnected();
    void onRequestConnected();
    void onRequestDisconnected();

    void setRequestServer(std::string_view frame);
    void changeServer(std::string_view parameter);
    void stopRequestConnection();
    void tcpInactive();
    void powerSuspend();
    void powerResume();
    void terminateTcp();
    void disconnectMain();
    // Ends supervision: nothing connects any more and every timer of supervision stops.
    void setTerminating();
    bool terminating() const { return terminating_; }
    // The next tick of the update-check timer comes after ms.
    void scheduleUpdateCheck(int ms);

    // The outgoing-message table: filled by the print worker (any thread), drained by the
    // out-message timer.
    bool putOutMessage(std::string text);

    // Key installation from "SETCKEY   " (masked) and "SETNEWCKEY" (plain).
    // False when the key frame came from a connection replaced since (nothing is installed).
    bool setCryptKey(std::string_view frame, bool masked, std::string_view mask);

    bool isOnline() const { return isOnline_; }
    bool mainConnected() const;
    Connection* mainConnection() const { return main_.get(); }
    Connection* requestConnection() const { return request_.get(); }
    int connectAttempts() const { return connectAttempts_; }
    const HostPort& explicitServer() const { return explicitServer_; }
    const HostPort& requestServer() const { return requestServer_; }
    // The server of the last connect attempt of the main connection.
    const HostPort& currentServer() const { return currentServer_; }
    const std::vector<HostPort>& serverList() const { return config_.serverList; }
    // A new server list (the tests' simulators; the list keeps its size and the entry in use).
    void replaceServerList(std::vector<HostPort> list) { config_.serverList = std::move(list); }
    int serverIndex() const { return config_.serverIndex; }

private:
    void applyNewServerIP();
    void setLamp(Color c);
    void say(const std::string& line);
    void forgetMain();
    void setMain(std::shared_ptr<Connection> connection, bool ready);
    void pickServerByClock();

    struct OutSlot {
        std::string text;
        std::atomic<int> state{0}; // 0 free, 1 being written, 2 ready
    };

    const Clock& clock_;
    ConnectionLink& link_;
    TProcessMessagesThread& queue_;
    Dispatcher& dispatcher_;
    Liveness& liveness_;
    const ServerValues& values_;
    SettingsStore& settings_;
    EventSink& sink_;
    ConnectionFactory factory_;
    SupervisorHost& host_;
    Config config_;
    std::thread::id uiThread_;

    std::unique_ptr<Timer> connectTimer_;
    std::unique_ptr<Timer> aliveTimer_;
    std::unique_ptr<Timer> hourlyTimer_;
    std::unique_ptr<Timer> checkLastActionTimer_;
    std::unique_ptr<Timer> checkUpdateTimer_;
    std::unique_ptr<Timer> restartTimer_;
    std::unique_ptr<Timer> outMsgTimer_;

    // The main connection: replaced on the user-interface thread only, under mainMutex_; a sender
    // on another thread holds it for its send, so that a connection replaced meanwhile stays
    // whole until that send is over.
    std::shared_ptr<Connection> main_;
    // Set once the connection's keys are set up (by the connected handler): before that, messages
    // for it are dropped, as when the connection is down.
    bool mainReady_ = false;
    mutable std::mutex mainMutex_;
    std::unique_ptr<Connection> request_;
    int generation_ = 0;
    int mainGeneration_ = -1;
    int requestGeneration_ = -1;
    bool isOnline_ = false;
    int connectAttempts_ = 0;
    HostPort explicitServer_;
    HostPort requestServer_;
    HostPort currentServer_;
    bool terminating_ = false;
    std::array<OutSlot, kOutSlots> out_{};
};

// The program's connection: a connection thread whose events are stamped with its generation.
// exceptLog receives the lines of the key check, logLine the thread's other problems; options
// carry the key-transport mask and the thread's waits.
std::unique_ptr<Connection> makeTcpConnection(const std::string& host, int port, ConnectionType type,
                                              int generation, TProcessMessagesThread& queue, EventSink& sink,
                                              ConnectionLink& link, const Clock& clock,
                                              std::function<void(std::string)> exceptLog = {},
                                              std::function<void(std::string)> logLine = {},
                                              TcpThreadOptions options = {});

} // namespace rr::net
