/*
 * Builds and runs the client's non-window core. The constructor wires the settings, the token
 * store, the message queue, the dispatcher, the connection supervisor, the core handlers and the
 * composition root's features, making each piece after everything it holds a reference to. Events
 * from the connection threads reach handleEvent, which passes frames to the dispatcher and other
 * codes to the view or the supervisor. The supervisor calls back through the SupervisorHost
 * methods here for logs, lamps, cleanups and greeting facts, and features call the Host methods.
 * Restart and termination share the terminating_ flag, so shutdown runs once and later frames are
 * dropped.
 */
#include "app/ClientCore.h"

#include <optional>
#include <random>

#include "app/ExceptionReport.h"
#include "app/ExceptionUpload.h"
#include "app/FallbackTokenStore.h"
#include "app/Features.h"
#include "app/StartupFiles.h"
#include "app/TlsSettingsReader.h"
#include "common/DateTime.h"
#include "common/Files.h"
#include "common/MachineFacts.h"
#include "common/Process.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "core/ConnectionCommands.h"
#include "core/KeepAlive.h"
#include "core/TextFileTransfer.h"
#include "core/ValueCommands.h"
#include "net/Cipher.h"
#include "net/CommandText.h"
#include "net/Frame.h"
#include "net/LogCommands.h"

namespace rr::app {

namespace {
// Source name given to RR_TRACE on the restart and end paths.
constexpr const char* kSource = "ztcommon-procs";

// Returns an integer chosen uniformly from lo to hi, both ends included, so 3 and 6 give one of 3,
// 4, 5 or 6. Each thread seeds its own engine once from random_device, so calls from different
// threads share no engine.
int randomBetween(int lo, int hi) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Copies the server list into the supervisor's config, keeping the entries' order, along with the
// list's current index and the host of entry(1).
net::Supervisor::Config supervisorConfig(const ServerList& list) {
    net::Supervisor::Config c;
    for (const auto& e : list.entries())
        c.serverList.push_back(net::HostPort{e.host, e.port});
    c.serverIndex = list.serverIndex();
    c.firstHost = list.entry(1).host;
    return c;
}
} // namespace

ClientCore::ClientCore(const Startup& startup, std::unique_ptr<IniSettings> settings, ClientPlatform platform,
                       TimerService& timers, net::EventSink& sink, core::ClientView& view, Front front,
                       const Clock& clock)
    : platform_(std::move(platform)), options_(startup.options()), instance_(startup.instance()),
      userName_(startup.userName()), computerName_(startup.computerName()),
      lastExLogDelete_(startup.lastExLogDelete()), sink_(sink), view_(view), clock_(clock),
      timers_(timers, [this](const std::exception& e) { appException(e.what()); }), paths_(startup.paths()),
      settings_(std::move(settings)), serverList_(startup.serverList()),
      exceptionLog_(paths_.exceptionLog, paths_.threadErrorLog), liveness_(clock.now()), front_(front) {
    // Empty platform hooks get the program defaults here, before anything copies or calls them.
    // The restart and the admin launch both go through platform_.launcher, and the self-update
    // config copies platform_.wait.
    if (!platform_.launcher)
        platform_.launcher = [](const auto& p, const auto& a, const auto& l) {
            return startExternalProgram(p, a, l);
        };
    if (!platform_.wait) platform_.wait = [](int ms) { waitMs(ms); };
    // The platform's token store is moved out. Without one, a fallback store keeps the token in
    // the user folder and writes its failures to the exception log.
    tokenStore_ = std::move(platform_.tokenStore);
    if (!tokenStore_)
        tokenStore_ = FallbackTokenStore::create(paths_.userFolder / "session-token", *settings_,
                                                 [this](std::string_view l) { exceptLog(l); });

    // The key-transport mask is agreed with the server operator; the setting holds it.
    keyMask_ = trim(settings_->readSetting("keyMask", SettingsStore::kGeneral));
    // trim runs first, so a setting of blanks alone also falls back to the built-in mask.
    if (keyMask_.empty()) keyMask_ = std::string(net::kDefaultKeyMask);
    tls_ = readTlsSettings(*settings_, [this](const std::string& l) { exceptLog(l); });

    folders_.programFolder = paths_.programFolder;
    folders_.programBaseName = paths_.programBaseName;
    folders_.cacheFolder = paths_.cacheFolder;
    folders_.tempFolder = paths_.tempFolder;
    folders_.userFolder = paths_.userFolder;
    folders_.viewerFilesFolder = paths_.viewerFilesFolder;
    folders_.loggingFolder = paths_.loggingFolder;
    folders_.printLogFolder = paths_.printLogFolder;
    folders_.fontsFolder = paths_.fontsFolder;

    // The queue is made before the dispatcher and the supervisor because both take it by
    // reference.
    queue_ = std::make_unique<net::TProcessMessagesThread>(sink_, true, nullptr, clock_);
    queue_->setLogLine([this](const std::string& line) { exceptLog(line); });
    net::Dispatcher::Links links;
    // The dispatcher exists before the supervisor does, so these links test supervisor_ for null
    // instead of dereferencing it.
    links.mainConnected = [this] { return supervisor_ && supervisor_->mainConnected(); };
    links.disconnectMain = [this] {
        if (supervisor_) supervisor_->disconnectMain();
    };
    links.log = [this](const std::string& l) { exceptLog(l); };
    dispatcher_ = std::make_unique<net::Dispatcher>(*queue_, link_, liveness_, std::move(links), clock_);
    net::ConnectionFactory factory = std::move(platform_.connectionFactory);
    if (!factory) {
        factory = [this](const std::string& host, int port, net::ConnectionType type, int generation) {
            net::TcpThreadOptions options;
            options.keyMask = keyMask_;
            // keyMask_ and tls_ are read each time a connection is made, not when this lambda is
            // created, so every connection gets the values set in this constructor.
            options.tls = tls_;
            return net::makeTcpConnection(
                host, port, type, generation, *queue_, sink_, link_, clock_,
                [this](std::string line) { exceptLog(line); },
                [this](std::string line) { exceptionLog_.threadError(line); }, std::move(options));
        };
    }
    // The supervisor comes last among the network pieces because it needs the timers, queue,
    // dispatcher, liveness, values and settings. It calls back into this object through the
    // privately inherited SupervisorHost.
    supervisor_ = std::make_unique<net::Supervisor>(
        timers_, clock_, link_, *queue_, *dispatcher_, liveness_, values_, *settings_, sink_,
        std::move(factory), static_cast<net::SupervisorHost&>(*this), supervisorConfig(serverList_));
    registry_ = std::make_unique<core::CoreRegistry>(*dispatcher_, timers_);
    context_ = std::unique_ptr<core::FeatureContext>(
        new core::FeatureContext{*this, clock_, *settings_, folders_, values_, *this, instance_, &link_});

    // The handlers every client runs, before the features.
    coreHandlers_.add(
        std::make_unique<core::KeepAlive>(*this, clock_, liveness_, values_, getVersion(),
                                          [this](const std::string& t) { showVersionPanel(t); }));
    // The Administration lookup runs when the callback fires, not now, so it finds the feature
    // added by addFeatures further down, when this front end has one.
    coreHandlers_.add(std::make_unique<core::ValueCommands>(values_, *settings_, instance_, [this] {
        if (auto* administration = features_.find<admin::Administration>())
            administration->relocateClient(false);
    }));
    coreHandlers_.add(std::make_unique<core::TextFileTransfer>(
        *this, clock_, values_, paths_.cacheFolder, paths_.programBaseName,
        [this](const std::string& l) { exceptLog(l); }));
    core::ConnectionCommands::Actions actions;
    actions.greeted = [this] {
        view_.setConnectionLamp(kLampGreen);
        status("greeting accepted");
    };
    actions.keySet = [this] { features_.each([](core::Feature& f) { f.onKeySet(); }); };
    actions.flushCache = [this] { StartupFiles::flushCache(paths_); };
    coreHandlers_.add(
        std::make_unique<core::ConnectionCommands>(*supervisor_, *this, keyMask_, std::move(actions)));
    coreHandlers_.each([this](core::Feature& f) { f.attach(*registry_); });

    session::Session::Config sc;
    sc.identity = session::ClientIdentity{computerName_, userName_, getVolumeSerial()};
    sc.tempProgramCopy = paths_.tempProgramCopy;
    // The new copy's name is the base name plus "-new", which is the prefix that hourlyCleanup
    // deletes with its "-new*" pattern.
    sc.newProgramCopy = paths_.programFolder / (paths_.programBaseName + "-new");
    sc.firstArgument = options_.firstArgument;
    update::SelfUpdate::Config uc;
    // A test key in the platform replaces the built-in publisher key for checking downloaded
    // programs.
    uc.publisherKey = platform_.testUpdateKey ? platform_.testUpdateKey : update::builtInPublisherKey();
    uc.testMode = serverList_.testMode();
    uc.baseFolder = paths_.baseFolder;
    uc.programFile = paths_.programFile;
    uc.tempProgramCopy = paths_.tempProgramCopy;
    uc.launcher = platform_.updateLauncher;
    uc.wait = platform_.wait;
    // The updated program starts with the same own switches, so a --server, --headless or
    // --print-to choice survives the update.
    uc.programArgs = options_.ownSwitches();
    uc.stopRequestConnection = [this] { supervisor_->stopRequestConnection(); };
    CompositionInputs inputs{*context_,          *queue_,       *this, *this,
                             *tokenStore_,       std::move(sc), front, options_.printTo,
                             options_.loginUser, std::move(uc), {}};
    inputs.afterWindowShown = [this](std::function<void()> work) { afterWindowShown(std::move(work)); };
    inputs.admin.token = [this] { return tokenStore_->readToken(instance_); };
    inputs.admin.lastReceive = [this] { return liveness_.lastReceiveTime(); };
    // Empty when the supervisor has no main connection at the moment of the call.
    inputs.admin.mainLastReceive = [this]() -> std::optional<TimePoint> {
        if (const auto* c = supervisor_->mainConnection()) return c->lastReceive();
        return std::nullopt;
    };
    inputs.admin.launch = [this](const auto& p, const auto& a, const auto& l) {
        return platform_.launcher(p, a, l);
    };
    inputs.admin.programFile = paths_.programFile;
    inputs.admin.baseFolder = paths_.baseFolder;
    inputs.admin.restartArgs = paths_.restartArgs;
    // addFeatures fills features_ for the chosen front. session_ stays null when the composition
    // holds no Session, and announceLoggedIn and appException check for that.
    addFeatures(features_, inputs);
    session_ = features_.find<session::Session>();
    features_.each([this](core::Feature& f) { f.attach(*registry_); });
}

// Takes the same shutdown order as terminateClient, without the messages, features or quit: the
// supervisor is marked terminating before its TCP threads stop, and the queue stops accepting
// before it stops.
ClientCore::~ClientCore() {
    supervisor_->setTerminating();
    supervisor_->terminateTcp();
    queue_->stopAccepting();
    queue_->stop();
    registry_->stopAllTimers();
}

// The lamp starts red until a greeting or a login turns it green. Features run onStart only after
// the supervisor has started.
void ClientCore::start() {
    supervisor_->start();
    traceRing().setLastAlive(clock_.now());
    view_.setConnectionLamp(kLampRed);
    features_.each([](core::Feature& f) { f.onStart(); });
    status("started (instance " + std::to_string(instance_) + ")");
}

// Acts on the first call only. The pending list is moved out and the member cleared before the
// list runs. Because windowShown_ is already true, work queued from inside these callbacks runs at
// once instead of being added to the list being walked.
void ClientCore::windowShown() {
    if (windowShown_) return;
    windowShown_ = true;
    auto work = std::move(afterWindowShown_);
    afterWindowShown_.clear();
    for (auto& w : work)
        w();
}

// Work waiting in afterWindowShown_ runs later in the order it was given. The headless front never
// waits.
void ClientCore::afterWindowShown(std::function<void()> work) {
    if (windowShown_ || front_ == Front::Headless)
        work();
    else
        afterWindowShown_.push_back(std::move(work));
}

void ClientCore::handleEvent(const net::Event& e) {
    // Any std::exception thrown while an event is handled goes to appException instead of leaving
    // the event loop.
    try {
        // The end asked for by a signal goes ahead of everything queued behind it: after a flood
        // of frames that queue takes minutes to work off.
        if (endRequested_.load() && !terminating_) terminateClient();
        switch (e.code) {
        case net::EvProcessMessage:
            // Once the end has begun, a frame event is only marked done in the queue and is not
            // dispatched.
            if (terminating_) { // not started: dropped
                queue_->markDone(static_cast<int>(e.arg1));
                break;
            }
            dispatcher_->processNormalMessage(static_cast<int>(e.arg1), static_cast<std::size_t>(e.arg2));
            // After each frame, the trace ring takes its last-alive time from liveness, so a trace
            // written later carries it.
            traceRing().setLastAlive(liveness_.lastAliveTime());
            break;
        case net::EvNotice:
            notice(e.text);
            break;
        case net::EvRestartRequest:
            restartClient(e.text);
            break;
        case net::EvConnectionProblem:
            view_.warningLine(e.text);
            break;
        case net::EvTrafficColor:
            view_.setTrafficLamp(static_cast<Color>(e.arg1));
            break;
        // Codes not named above, such as the connection threads' own codes, go to the supervisor.
        default:
            supervisor_->handleEvent(e);
            break;
        }
    } catch (const std::exception& ex) {
        appException(ex.what());
    }
}

void ClientCore::sendTcpData(std::string_view commandText, std::string_view keySelector) {
    // Sending is skipped while supervisor_ is still null.
    if (supervisor_) supervisor_->sendTcpData(commandText, keySelector);
}

// ---------------------------------------------------------------------------------------------
// What the features ask of the core

bool ClientCore::isOnline() const {
    return supervisor_->isOnline();
}

bool ClientCore::mainConnected() const {
    return supervisor_->mainConnected();
}

void ClientCore::announceLoggedIn() {
    view_.setConnectionLamp(kLampGreen); // an accepted login also proves the key
    // The update feature learns the version the session reported before the features hear of the
    // login.
    if (auto* u = features_.find<update::SelfUpdate>(); u && session_)
        u->setUpdateProgramVersion(session_->updateProgramVersion());
    features_.each([](core::Feature& f) { f.onLoggedIn(); });
}

void ClientCore::announceLoggedOff() {
    features_.each([](core::Feature& f) { f.onLoggedOff(); });
}

void ClientCore::scheduleUpdateCheck(int ms) {
    supervisor_->scheduleUpdateCheck(ms);
}

bool ClientCore::putOutMessage(std::string text) {
    return supervisor_->putOutMessage(std::move(text));
}

void ClientCore::exceptLog(std::string_view line) {
    exceptionLog_.ExceptLog(std::string(line));
}

void ClientCore::status(std::string_view line) {
    view_.statusLine(line);
}

void ClientCore::notice(std::string_view text) {
    view_.notice(text);
}

void ClientCore::showVersionPanel(const std::string& text) {
    view_.setVersionPanel(text);
    // The status line gets a new entry only when the panel text changes, so repeated keep-alives
    // with the same text add nothing.
    if (text != lastVersionPanel_) status("server alive: " + text);
    lastVersionPanel_ = text;
}

// ---------------------------------------------------------------------------------------------
// What supervision asks of the core

void ClientCore::sendExceptionLogs() {
    // The upload is told whether the main connection is up and is given the local time in Unix
    // seconds. A non-empty error is reported as an I/O exception.
    const auto r = ExceptionUpload::sendExceptionLog(
        paths_.exceptionLog, paths_.threadErrorLog, UploadIdentity{getVersion(), computerName_, userName_},
        supervisor_->mainConnected(), *this, localUnixSeconds(clock_.now()));
    if (!r.error.empty()) appException(r.error, true);
}

void ClientCore::connectionUp() {
    features_.each([](core::Feature& f) { f.onConnected(); });
}

void ClientCore::connectionDown() {
    features_.each([](core::Feature& f) { f.onDisconnected(); });
}

void ClientCore::closeForms() {
    view_.closeForms();
}

void ClientCore::connectionLamp(Color c) {
    view_.setConnectionLamp(c);
}

void ClientCore::hourlyCleanup() {
    // Removes leftover new-program copies, whose names are the base name, "-new" and anything
    // after that.
    deleteFiles(paths_.programFolder, paths_.programBaseName + "-new*");
    StartupFiles::deleteOldTempFiles(paths_, clock_.now());
}

void ClientCore::weeklyCleanup() {
    exceptionLog_.weeklyCleanup(*settings_, lastExLogDelete_, localUnixSeconds(clock_.now()));
}

void ClientCore::threadErrorLog(const std::string& line) {
    exceptionLog_.threadError(line);
}

net::GreetingFacts ClientCore::greetingFacts() {
    net::GreetingFacts f;
    f.version = getVersion();
    f.computerName = computerName_;
    f.userName = userName_;
    f.volumeSerial = getVolumeSerial();
    // Only a token of the issued length is presented; the field holds 12 characters.
    f.token = tokenStore_->readToken(instance_);
    // A token of any other length is cleared: an 11-character one, for example, leaves the
    // greeting with no token.
    if (f.token.size() != 12) f.token.clear();
    return f;
}

void ClientCore::updateCheck() {
    if (auto* u = features_.find<update::SelfUpdate>()) u->checkUpdate();
}

// ---------------------------------------------------------------------------------------------
// Restart and end

void ClientCore::restartClient(const std::string& reasonText) {
    RR_TRACE(kSource, "restartClient");
    // Only the first caller goes on, and a restart asked for during termination does nothing.
    if (restarting_ || terminating_) return;
    restarting_ = true;
    std::string reason = trim(reasonText);
    // A blank reason becomes "no reason" in the log, the status line and the server log command.
    if (reason.empty()) reason = "no reason";
    exceptLog("restart client: " + reason);
    status("restart: " + reason);
    // The server hears of the restart while the connection still exists, before the trace is
    // written and the script started.
    sendTcpData(net::LogCommands::restartClient(userName_, computerName_, reason));
    exceptionLog_.writeTraceLog(traceRing());
    // The restart script waits 6 more seconds and starts the program again; the shell waits
    // first, so that this process has ended before.
    const int waitSeconds = randomBetween(3, 6);
    // In the shell command, $0 is the restart script and $1 the wait. With a wait of 4, the shell
    // runs sleep "4" and then exec /bin/sh on the script.
    platform_.launcher("/bin/sh",
                       {"-c", "sleep \"$1\"; exec /bin/sh \"$0\"", paths_.restartScript.string(),
                        std::to_string(waitSeconds)},
                       paths_.restartErrorLog);
    // terminateClient ends the process. restarting_ stays set, so nothing restarts twice.
    terminateClient();
}

void ClientCore::terminateClient() {
    RR_TRACE(kSource, "terminateClient");
    // Runs once. The terminating_ flag also makes handleEvent drop frames and restartClient return
    // at once.
    if (terminating_) return;
    terminating_ = true;
    // From here on, appException passes handleExceptions as false in its context.
    handleExceptions_ = false;
    supervisor_->setTerminating();
    queue_->stopAccepting();
    features_.each([](core::Feature& f) { f.onTerminating(); });
    if (supervisor_->mainConnected()) {
        // What waits in the outgoing-message table leaves first: a printed job whose confirmation
        // never reaches the server is sent again to the next process, which prints it once more.
        supervisor_->outMsgTimerTimer();
        // The disconnect text goes out after the flush, and only while the main connection is up.
        sendTcpData(net::disconnectText());
    }
    // TCP stops before the queue and the timers. After that, quit(0) ends the event loop if the
    // platform supplied one.
    supervisor_->terminateTcp();
    queue_->stop();
    registry_->stopAllTimers();
    status("ended");
    if (platform_.quit) platform_.quit(0);
}

// The report's restart callback is restartClient, so a report can end in a restart. errno is read
// inside this handler, and the user and company come from the session when there is one, else stay
// empty.
void ClientCore::appException(const std::string& message, bool ioError) {
    ExceptionReport report(
        exceptionLog_, traceRing(), [this](std::string_view reason) { restartClient(std::string(reason)); },
        platform_.wait);
    ExceptionDetails details;
    details.message = message;
    details.ioError = ioError;
    details.lastError = errno;
    ExceptionContext ctx;
    ctx.handleExceptions = handleExceptions_;
    ctx.userId = session_ ? session_->loggedInUser() : std::string();
    ctx.company = session_ ? session_->companyNr() : std::string();
    ctx.computerName = computerName_;
    ctx.version = getVersion();
    report.AppException(details, ctx);
}

} // namespace rr::app
