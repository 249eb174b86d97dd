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
#include <string>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "common/Color.h"
#include "common/SettingsStore.h"
#include "common/Timers.h"
#include "net/Connection.h"
#include "net/ConnectionLink.h"
#include "net/Dispatcher.h"
#include "net/Event.h"
#include "net/MessageQueue.h"
#include "net/Sender.h"
#include "net/SupervisionMessages.h"
#include "net/TcpThread.h"

namespace rr::net {

inline constexpr Color kLampRed = rgb(255, 0, 0);
inline constexpr Color kLampYellow = rgb(255, 255, 0);
inline constexpr Color kLampGreen = rgb(0, 128, 0);

class Supervisor : public CommandSender {
public:
    static constexpr int kOutSlots = 501;
    static constexpr int kTcpLiveLimit = 90;
    static constexpr int kMaxThreads = 5;

    Supervisor(TimerControl& timers, const Clock& clock, ConnectionLink& link, TProcessMessagesThread& queue,
               Dispatcher& dispatcher, SettingsStore& settings, EventSink& sink, ConnectionFactory factory);
    ~Supervisor() override;

    // Hooks into the rest of the client.
    std::function<void(const std::string& reason)> restartClient;
    std::function<void()> sendExceptionLogs;
    std::function<void()> onConnectDoing;    // session: connected control state, autologin attempts := 0
    std::function<void()> onDisconnectDoing; // session: disconnected control state
    std::function<void()> closeForms;
    std::function<void(Color)> connectionLamp;
    std::function<void()> hourlyCleanup;
    std::function<void()> weeklyCleanup;
    std::function<void(const std::string&)> threadErrorLog;
    std::function<void(const std::string&)> status; // one line per state change (headless stderr)
    std::function<GreetingFacts()> greetingFacts;   // everything of the greeting but the port

    // Server list (30 entries) and the entry in use (1-based).
    std::vector<HostPort> serverList;
    int serverIndex = 1;
    std::string firstHost;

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
    void setTerminating() { terminating_ = true; }
    bool terminating() const { return terminating_; }

    // The outgoing-message table: filled by the print worker, drained by the out-message timer.
    bool putOutMessage(std::string text);

    // Key installation from "SETCKEY   " (masked) and "SETNEWCKEY" (plain). Returns the key so
    // that the caller can run the automatic-login start after a masked key.
    void setCryptKey(std::string_view frame, bool masked, std::string_view mask);

    bool isOnline() const { return isOnline_; }
    bool mainConnected() const;
    Connection* mainConnection() const { return main_.get(); }
    Connection* requestConnection() const { return request_.get(); }
    int connectAttempts() const { return connectAttempts_; }
    const HostPort& explicitServer() const { return explicitServer_; }
    const HostPort& requestServer() const { return requestServer_; }

private:
    void applyNewServerIP();
    void setLamp(Color c);
    void say(const std::string& line);
    void forgetMain();

    struct OutSlot {
        std::string text;
        std::atomic<int> state{0}; // 0 free, 1 being written, 2 ready
    };

    TimerControl& timers_;
    const Clock& clock_;
    ConnectionLink& link_;
    TProcessMessagesThread& queue_;
    Dispatcher& dispatcher_;
    SettingsStore& settings_;
    EventSink& sink_;
    ConnectionFactory factory_;
    std::thread::id uiThread_;

    std::unique_ptr<Connection> main_;
    std::unique_ptr<Connection> request_;
    int generation_ = 0;
    int mainGeneration_ = -1;
    int requestGeneration_ = -1;
    bool isOnline_ = false;
    int connectAttempts_ = 0;
    HostPort explicitServer_;
    HostPort requestServer_;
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
