/*
 * Supervises the client's main TCP connection and an optional request connection. Timers drive
 * connecting, keep-alives, liveness checks, update checks and restarts. Each connection thread
 * reports through events stamped with a generation number, and handleEvent acts only on events
 * whose generation matches the current connection. main_ is swapped under mainMutex_ so
 * sendTcpData may copy it from any thread, and ztconnect posts itself to the user-interface thread
 * when called from another one. On connect the keys are reset and mainReady_ is set before the
 * greeting goes out.
 */
#include "net/Supervisor.h"

#include <random>

#include "common/DateTime.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "net/Cipher.h"
#include "net/Frame.h"

namespace rr::net {

namespace {
constexpr const char* kSource = "ztTCPcode";

// The thread_local engine is seeded once per thread, so callers on different threads never share
// generator state. Both bounds are inclusive.
int randomBetween(int lo, int hi) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::string unixText(TimePoint t) {
    return std::to_string(localUnixSeconds(t));
}

// Forwards a connection thread's events with its generation in arg2.
class StampingSink final : public EventSink {
public:
    StampingSink(EventSink& target, int generation) : target_(target), generation_(generation) {}
    void post(Event e) override {
        // arg2 is overwritten whatever the thread set; handleEvent compares it with the current
        // generation.
        e.arg2 = generation_;
        target_.post(std::move(e));
    }

private:
    EventSink& target_;
    int generation_;
};

// Adapts a TTCPThread to the Connection interface. sink_ is declared before thread_, so it is
// built before the thread that posts through it.
class TcpConnection final : public Connection {
public:
    TcpConnection(const std::string& host, int port, ConnectionType type, int generation,
                  TProcessMessagesThread& queue, EventSink& sink, ConnectionLink& link, const Clock& clock,
                  TcpThreadOptions options)
        : sink_(sink, generation), generation_(generation),
          thread_(std::make_unique<TTCPThread>(host, port, type, queue, sink_, link, clock,
                                               std::move(options))) {}
    ~TcpConnection() override { thread_.reset(); } // joins before the sink goes
    void sendData(std::string_view text, std::string_view key) override { thread_->sendData(text, key); }
    void setCkey(std::string key) override { thread_->setCkey(std::move(key)); }
    bool keyFrameDispatched(std::string key) override { return thread_->keyFrameDispatched(std::move(key)); }
    void stop() override { thread_->stop(); }
    void disconnect() override { thread_->disconnect(); }
    bool isRunning() const override { return thread_->isRunning(); }
    bool isConnected() const override { return thread_->isConnected(); }
    TimePoint lastAction() const override { return thread_->lastAction(); }
    TimePoint lastReceive() const override { return thread_->lastReceive(); }
    int generation() const override { return generation_; }
    // An empty hook leaves the thread's own setting unchanged.
    void setHooks(std::function<void(std::string)> exceptLog, std::function<void(std::string)> logLine) {
        if (exceptLog) thread_->setExceptLog(std::move(exceptLog));
        if (logLine) thread_->setLogLine(std::move(logLine));
    }

private:
    StampingSink sink_;
    int generation_;
    std::unique_ptr<TTCPThread> thread_;
};
} // namespace

std::unique_ptr<Connection> makeTcpConnection(const std::string& host, int port, ConnectionType type,
                                              int generation, TProcessMessagesThread& queue, EventSink& sink,
                                              ConnectionLink& link, const Clock& clock,
                                              std::function<void(std::string)> exceptLog,
                                              std::function<void(std::string)> logLine,
                                              TcpThreadOptions options) {
    // A logLine already set in options wins. The separate logLine only fills an empty one, and it
    // is still passed to setHooks.
    if (logLine && !options.logLine) options.logLine = logLine;
    auto c = std::make_unique<TcpConnection>(host, port, type, generation, queue, sink, link, clock,
                                             std::move(options));
    c->setHooks(std::move(exceptLog), std::move(logLine));
    return c;
}

Supervisor::Supervisor(TimerService& timers, const Clock& clock, ConnectionLink& link,
                       TProcessMessagesThread& queue, Dispatcher& dispatcher, Liveness& liveness,
                       const ServerValues& values, SettingsStore& settings, EventSink& sink,
                       ConnectionFactory factory, SupervisorHost& host, Config config)
    : clock_(clock), link_(link), queue_(queue), dispatcher_(dispatcher), liveness_(liveness),
      values_(values), settings_(settings), sink_(sink), factory_(std::move(factory)), host_(host),
      config_(std::move(config)), uiThread_(std::this_thread::get_id()) {
    // Intervals are in milliseconds. Only connect, hourly and restart start in start(); alive,
    // checkLastAction, checkUpdate and outMsg start in onConnected.
    connectTimer_ = timers.create("connect", 1000, [this] { connectTimerTimer(); });
    aliveTimer_ = timers.create("alive", 55000, [this] { aliveTimerTimer(); });
    hourlyTimer_ = timers.create("hourly", 3600000, [this] { hourlyTimerTimer(); });
    checkLastActionTimer_ = timers.create("checkLastAction", 5000, [this] { checkLastActionTimerTimer(); });
    // The first delay is drawn between 15 and 60 seconds, and onConnected draws it again on each
    // connection.
    checkUpdateTimer_ = timers.create("checkUpdate", randomBetween(15000, 60000), [this] {
        checkUpdateRequestStep();
        host_.updateCheck();
    });
    // A client that gets no connection within five minutes restarts.
    restartTimer_ = timers.create("restart", 300000, [this] { host_.restartClient("restart timer"); });
    outMsgTimer_ = timers.create("outMsg", 1000, [this] { outMsgTimerTimer(); });
}

void Supervisor::start() {
    connectTimer_->start();
    hourlyTimer_->start();
    restartTimer_->start();
}

// Stops all seven timers. terminating_ also makes ztconnect and onConnected return at once, and
// keeps onDisconnected from rearming the connect and restart timers.
void Supervisor::setTerminating() {
    terminating_ = true;
    for (Timer* t : {connectTimer_.get(), aliveTimer_.get(), hourlyTimer_.get(), checkLastActionTimer_.get(),
                     checkUpdateTimer_.get(), restartTimer_.get(), outMsgTimer_.get()})
        t->stop();
}

void Supervisor::scheduleUpdateCheck(int ms) {
    checkUpdateTimer_->setInterval(ms);
}

// serverIndex is 1-based. Example: with three servers, milliseconds since 1899 modulo 3 gives 0-2,
// so the index becomes 1-3.
void Supervisor::pickServerByClock() {
    if (!config_.serverList.empty())
        config_.serverIndex = static_cast<int>(millisSince1899(toLocal(clock_.now())) %
                                               static_cast<std::int64_t>(config_.serverList.size())) +
                              1;
}

Supervisor::~Supervisor() {
    terminateTcp();
}

void Supervisor::say(const std::string& line) {
    host_.statusLine(line);
}

void Supervisor::setLamp(Color c) {
    host_.connectionLamp(c);
}

bool Supervisor::mainConnected() const {
    return main_ && main_->isConnected();
}

// The swap happens under the lock, but the old connection is released outside it. This way a
// sender copying main_ never waits behind a thread join.
void Supervisor::setMain(std::shared_ptr<Connection> connection, bool ready) {
    std::shared_ptr<Connection> old;
    {
        std::lock_guard lock(mainMutex_);
        old = std::exchange(main_, std::move(connection));
        mainReady_ = ready;
    }
    old.reset(); // joins its thread unless a sender still holds it: outside the lock
}

// The generation is reset so main events of the dropped connection no longer match in handleEvent.
void Supervisor::forgetMain() {
    setMain(nullptr, false);
    mainGeneration_ = -1;
}

void Supervisor::applyNewServerIP() {
    const NewServerIP announced =
        parseNewServerIP(settings_.readSetting("newServerIP", SettingsStore::kRunningCount));
    // A date that cannot be read leaves the list as it is.
    if (announced.kind == NewServerIP::Kind::UnreadableDate)
        say("newServerIP: unreadable date \"" + announced.dateText + "\" ignored");
    if (announced.kind != NewServerIP::Kind::Address) return;
    const DateTime today = toLocal(clock_.now());
    // dueDate and today are both yyyymmdd integers, so an announcement dated later than today is
    // left for a later attempt.
    if (announced.dueDate > today.year * 10000 + today.month * 100 + today.day) return;
    if (announced.host.empty()) return;
    // Every list entry gets the same host: config_.firstHost when exactly three attempts were
    // counted, the announced host otherwise.
    for (auto& e : config_.serverList)
        e.host = connectAttempts_ == 3 ? config_.firstHost : announced.host;
}

void Supervisor::ztconnect() {
    RR_TRACE(kSource, "ztconnect");
    if (terminating_) return;
    // From another thread, ztconnect only posts EvConnectRequest. handleEvent runs it again on the
    // user-interface thread if the main connection is still down.
    if (std::this_thread::get_id() != uiThread_) {
        sink_.post(Event{EvConnectRequest, 0, 0, {}});
        return;
    }
    // A connection that went down while its lost event was still on its way (a send found it
    // down first): its loss is handled now, since the event of a replaced connection is ignored.
    if (isOnline_ && !mainConnected()) onDisconnected();
    // The interval and attempt count are kept so the connect timer resumes unchanged when no
    // connection could be created below.
    const int keptAttempts = connectAttempts_;
    const int keptInterval = connectTimer_->interval();
    connectTimer_->stop();
    if (link_.threadCount() > kMaxThreads) {
        host_.restartClient("too many threads");
        return;
    }
    // A connected main is disconnected and any other is stopped. Either way forgetMain releases it
    // and its generation.
    if (main_) {
        if (main_->isConnected())
            main_->disconnect();
        else
            main_->stop();
        forgetMain(); // joins the old thread
    }
    // The restart timer is rearmed to five minutes only when not already running, so repeated
    // attempts do not push the restart back.
    if (!restartTimer_->isActive()) {
        restartTimer_->setInterval(300000);
        restartTimer_->start();
    }
    dispatcher_.resetIncomingCommandCount();
    applyNewServerIP();

    // A server set by changeServer wins. Otherwise serverIndex picks from the list and is reset to
    // 1 when out of range; for example, index 0 or 5 with four entries picks list[0].
    HostPort target = explicitServer_;
    auto& list = config_.serverList;
    if (target.empty() && !list.empty()) {
        if (config_.serverIndex < 1 || config_.serverIndex > static_cast<int>(list.size()))
            config_.serverIndex = 1;
        target = list[static_cast<std::size_t>(config_.serverIndex - 1)];
    }
    if (!target.empty() && factory_) {
        // Each connection takes a fresh generation from the counter it shares with the request
        // connection. It starts not ready until onConnected has reset the keys.
        const int gen = ++generation_;
        setMain(factory_(target.host, target.port, ConnectionType::Main, gen), false);
        if (main_) mainGeneration_ = gen;
    }
    if (main_) {
        currentServer_ = target;
        say("connecting to " + target.host + ":" + std::to_string(target.port));
        settings_.writeSetting("serverIP", SettingsStore::kRunningCount, target.host);
    } else {
        connectTimer_->setInterval(keptInterval);
        connectTimer_->start();
        connectAttempts_ = keptAttempts;
    }
    // Checked again, since creating a connection may have added a thread.
    if (link_.threadCount() > kMaxThreads) host_.restartClient("too many threads");
}

void Supervisor::sendTcpData(std::string_view commandText, std::string_view keySelector) {
    RR_TRACE(kSource, "sendTcpData");
    // The copy keeps the connection alive for this send, even if the user-interface thread
    // replaces main_ meanwhile.
    std::shared_ptr<Connection> connection;
    bool ready = false;
    {
        std::lock_guard lock(mainMutex_);
        connection = main_;
        ready = mainReady_;
    }
    if (connection && connection->isConnected()) {
        // A new connection takes nothing before its keys are set up: a frame sent before then
        // would meet the key state of the connection before it.
        if (ready) connection->sendData(commandText, keySelector);
        return;
    }
    // Dropped: the connection is down. A connect attempt starts on the user-interface thread.
    ztconnect();
}

void Supervisor::connectTimerTimer() {
    // Nothing happens while a main connection exists and is online. Otherwise each tick counts an
    // attempt and picks the server again by the clock.
    if (main_ && isOnline_) return;
    setLamp(kLampYellow);
    ++connectAttempts_;
    pickServerByClock();
    ztconnect();
    // The lamp goes red when this attempt left no connected main; a connection still opening
    // counts as not connected.
    if (!main_ || !main_->isConnected()) setLamp(kLampRed);
}

void Supervisor::onConnected() {
    RR_TRACE(kSource, "onConnected");
    if (terminating_) return;
    connectTimer_->stop();
    isOnline_ = true;
    connectTimer_->setInterval(2000);
    restartTimer_->stop();
    // A new random update-check delay is drawn each time the connection comes up.
    checkUpdateTimer_->setInterval(randomBetween(15000, 60000));
    checkUpdateTimer_->start();
    checkLastActionTimer_->start();
    setLamp(kLampYellow);
    say("connected");
    // The keys first: nothing goes out on the new connection before they are set up.
    link_.setReceivedKey({});
    if (main_) main_->setCkey({});
    link_.setCurrentKey({});
    {
        std::lock_guard lock(mainMutex_);
        // Ready only when a main exists, which lets the greeting below pass sendTcpData's ready
        // check.
        mainReady_ = main_ != nullptr;
    }
    host_.sendExceptionLogs();
    connectAttempts_ = 0;
    host_.connectionUp();
    GreetingFacts facts = host_.greetingFacts();
    facts.listenPort = link_.listenPort.load();
    sendTcpData(greetingText(facts), "-none-");
    aliveTimer_->start();
    pickServerByClock();
    // A server set by changeServer is used for one connection only; later reconnects go back to
    // the list.
    explicitServer_ = {};
    connectAttempts_ = 0;
    outMsgTimer_->start();
}

void Supervisor::onDisconnected() {
    RR_TRACE(kSource, "onDisconnect");
    outMsgTimer_->stop();
    if (main_ && main_->isRunning()) main_->stop();
    forgetMain();
    aliveTimer_->stop();
    checkLastActionTimer_->stop();
    link_.setReceivedKey({});
    host_.closeForms();
    checkUpdateTimer_->stop();
    // "disconnected" is shown only on the change from online, so repeated calls stay quiet.
    const bool wasOnline = isOnline_;
    isOnline_ = false;
    setLamp(kLampRed);
    if (wasOnline) say("disconnected");
    if (!terminating_) restartTimer_->start();
    host_.connectionDown();
    if (terminating_) return;
    connectTimer_->setInterval(1500);
    connectTimer_->start();
    // Moves to the next server in a cycle. Example: with three servers, index 3 wraps to 1 and
    // index 2 becomes 3.
    if (!config_.serverList.empty())
        config_.serverIndex =
            config_.serverIndex >= static_cast<int>(config_.serverList.size()) ? 1 : config_.serverIndex + 1;
}

void Supervisor::handleEvent(const Event& e) {
    switch (e.code) {
    // Connection events are matched by generation, so events from a replaced connection are
    // ignored.
    case EvMainConnected:
        if (e.arg2 == mainGeneration_) onConnected();
        break;
    case EvMainDisconnected:
        // A late event of a connection that was already replaced changes nothing.
        if (e.arg2 == mainGeneration_) onDisconnected();
        break;
    // requestGeneration_ is -1 while there is no request connection.
    case EvRequestConnected:
        if (e.arg2 == requestGeneration_) onRequestConnected();
        break;
    case EvRequestDisconnected:
        if (e.arg2 == requestGeneration_) onRequestDisconnected();
        break;
    case EvTcpInactive:
        tcpInactive();
        break;
    case EvConnectRequest:
        // Checked again because a connection may have come up between posting and handling.
        if (!mainConnected()) ztconnect();
        break;
    default:
        break;
    }
}

void Supervisor::aliveTimerTimer() {
    RR_TRACE(kSource, "aliveTimerTimer");
    const TimePoint now = clock_.now();
    // r1 counts seconds since the last receive, r2 since the connection's last action (0 without a
    // main), and r3 since the last alive. A restart needs all three above the limit on a connected
    // main; with limit 300, r3=310, r2=320, r1=305 restarts, but r1=100 does not.
    const auto r1 = secondsBetween(liveness_.lastReceiveTime(), now);
    const TimePoint lastAction = main_ ? main_->lastAction() : now;
    const auto r2 = secondsBetween(lastAction, now);
    const auto r3 = secondsBetween(liveness_.lastAliveTime(), now);
    const int limit = values_.maxAliveMissing();
    if (mainConnected() && r3 > limit && r2 > limit && r1 > limit) {
        host_.restartClient(
            "no alive sign " + std::to_string(r3) + "," + std::to_string(r2) + "," + std::to_string(r1) +
            " (now: " + unixText(now) + ",LastReceive: " + unixText(liveness_.lastReceiveTime()) +
            ",LastAction: " + unixText(lastAction) + ",LastAlive: " + unixText(liveness_.lastAliveTime()) +
            ",maxAliveMissing: " + std::to_string(limit) + ")");
        return;
    }
    if (mainConnected()) {
        // A keep-alive goes out only when more than 25 seconds have passed since the last one was
        // recorded as sent.
        if (secondsBetween(liveness_.lastAliveSentTime(), now) > 25) {
            sendTcpData(aliveText(link_.listenPort.load()), "-none-");
            liveness_.aliveSent(now);
        }
    } else {
        // While disconnected, each alive tick also makes a connect attempt.
        ztconnect();
    }
    host_.weeklyCleanup();
}

// Slot states are 0 free, 1 being written and 2 full. The compare-exchange lets only one caller
// claim a free slot. When every slot is busy the text is not stored and false is returned.
bool Supervisor::putOutMessage(std::string text) {
    for (auto& slot : out_) {
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) {
            slot.text = std::move(text);
            slot.state.store(2, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void Supervisor::outMsgTimerTimer() {
    for (auto& slot : out_) {
        if (slot.state.load(std::memory_order_acquire) != 2) continue;
        // The slot is freed before sending so putOutMessage can reuse it at once. sendTcpData
        // drops the text when the main connection is down or not ready.
        std::string text = std::move(slot.text);
        slot.text.clear();
        slot.state.store(0, std::memory_order_release);
        sendTcpData(text, "-none-");
    }
}

void Supervisor::hourlyTimerTimer() {
    host_.hourlyCleanup();
}

void Supervisor::checkLastActionTimerTimer() {
    const TimePoint now = clock_.now();
    if (link_.threadCount() > kMaxThreads) {
        host_.restartClient("too many threads");
        return;
    }
    // The message thread gets 10 seconds and is only logged. A stale TCP thread is logged, its
    // action time is reset to now, and the client restarts.
    if (secondsBetween(queue_.lastLiveSign(), now) > 10) host_.threadErrorLog("no live sign from MSGthread");
    if (secondsBetween(link_.lastTcpAction(), now) > kTcpLiveLimit) {
        host_.threadErrorLog("no live sign from TCPthread");
        link_.touchTcpAction(now);
        host_.restartClient("no live sign from TCPthread");
    }
}

void Supervisor::setRequestServer(std::string_view frame) {
    const std::string_view text = commandText(frame);
    requestServer_ = parseRequestServer(text);
    // A request server shortens the update timer to 300 ms, so checkUpdateRequestStep runs soon.
    if (!requestServer_.empty()) checkUpdateTimer_->setInterval(300);
}

// Creates a request connection when there is none. One that is not connected at this step is
// stopped and created anew, and each creation takes a new generation, or -1 when the factory
// returns none.
void Supervisor::checkUpdateRequestStep() {
    if (requestServer_.empty() || !factory_) return;
    auto create = [&] {
        const int gen = ++generation_;
        request_ = factory_(requestServer_.host, requestServer_.port, ConnectionType::Request, gen);
        requestGeneration_ = request_ ? gen : -1;
    };
    if (!request_) create();
    if (request_ && !request_->isConnected()) {
        request_->stop();
        request_.reset();
        create();
    }
}

void Supervisor::onRequestConnected() {
    // The update timer drops to 3 ms, and the request connection gets the key received on the main
    // connection.
    checkUpdateTimer_->setInterval(3);
    if (request_) request_->setCkey(link_.receivedKey());
}

void Supervisor::onRequestDisconnected() {
    stopRequestConnection();
}

void Supervisor::stopRequestConnection() {
    if (request_) {
        request_->stop();
        request_.reset();
    }
    requestGeneration_ = -1;
}

void Supervisor::changeServer(std::string_view parameter) {
    // The received key is cleared first, even when the parameter turns out unreadable.
    link_.setReceivedKey({});
    const HostPort target = parseChangeServer(parameter);
    if (target.empty()) {
        say("CHNGSERV: unreadable server \"" + std::string(parameter) + "\" ignored");
        return;
    }
    explicitServer_ = target;
    // Only disconnects. The connection to explicitServer_ follows when onDisconnected rearms the
    // connect timer and ztconnect picks the explicit server.
    if (mainConnected()) main_->disconnect();
}

void Supervisor::disconnectMain() {
    if (mainConnected()) main_->disconnect();
}

// The main connection is dropped first, then onDisconnected runs directly. After forgetMain, that
// connection's own lost event no longer matches.
void Supervisor::tcpInactive() {
    if (main_) {
        if (main_->isConnected()) main_->disconnect();
        forgetMain();
    }
    onDisconnected();
}

void Supervisor::powerSuspend() {
    say("suspend: taking the connection down");
    disconnectMain();
}

void Supervisor::powerResume() {
    say("resume: reconnecting");
    // Disconnects and then connects at once; ztconnect stops and releases the old connection
    // before making a new one.
    disconnectMain();
    ztconnect();
}

// Stops and releases both connections. This also runs from the destructor, so their threads are
// joined before the supervisor goes.
void Supervisor::terminateTcp() {
    if (main_) {
        if (main_->isRunning()) main_->stop();
        forgetMain();
    }
    stopRequestConnection();
}

bool Supervisor::setCryptKey(std::string_view frame, bool masked, std::string_view mask) {
    RR_TRACE(kSource, "setCryptKey");
    // SETCKEY keys are read through the mask, SETNEWCKEY keys without one.
    std::string key = masked ? keyFromSetCkey(frame, mask) : keyFromSetNewCkey(frame);
    // A key frame of a connection replaced since: its key is not this connection's.
    if (main_ && !main_->keyFrameDispatched(key)) return false;
    link_.setReceivedKey(std::move(key));
    if (masked) {
        setLamp(kLampGreen);
        say("session key set");
    }
    return true;
}

} // namespace rr::net
