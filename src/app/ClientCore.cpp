#include "app/ClientCore.h"

#include <random>

#include "app/ExceptionReport.h"
#include "app/ExceptionUpload.h"
#include "app/FallbackTokenStore.h"
#include "app/StartupFiles.h"
#include "common/DateTime.h"
#include "common/Files.h"
#include "common/MachineFacts.h"
#include "common/Process.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "net/Cipher.h"
#include "net/CommandText.h"
#include "net/Frame.h"
#include "net/LogCommands.h"

namespace rr::app {

namespace {
constexpr const char* kSource = "ztcommon-procs";

struct TimerSetting {
    TimerId id;
    int intervalMs;
    bool enabled;
};

int randomBetween(int lo, int hi) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
} // namespace

ClientCore::ClientCore(const Startup& startup, std::unique_ptr<IniSettings> settings, ClientConfig config,
                       TimerControl& timers, net::EventSink& sink, browse::SessionView& view,
                       const Clock& clock)
    : config_(std::move(config)), options_(startup.options()), instance_(startup.instance()),
      userName_(startup.userName()), computerName_(startup.computerName()),
      lastExLogDelete_(startup.lastExLogDelete()), timers_(timers), sink_(sink), view_(view), clock_(clock),
      paths_(startup.paths()), settings_(std::move(settings)), serverList_(startup.serverList()),
      exceptionLog_(paths_.exceptionLog, paths_.threadErrorLog) {
    if (!config_.launcher)
        config_.launcher = [](const auto& p, const auto& a, const auto& l) {
            return startExternalProgram(p, a, l);
        };
    if (!config_.wait) config_.wait = [](int ms) { waitMs(ms); };
    tokenStore_ = std::move(config_.tokenStore);
    if (!tokenStore_)
        tokenStore_ = FallbackTokenStore::create(paths_.userFolder / "session-token", *settings_,
                                                 [this](std::string_view l) { exceptLog(std::string(l)); });

    // The key-transport mask is agreed with the server operator; the setting holds it.
    keyMask_ = trim(settings_->readSetting("keyMask", SettingsStore::kGeneral));
    if (keyMask_.empty()) keyMask_ = std::string(net::kDefaultKeyMask);

    queue_ = std::make_unique<net::TProcessMessagesThread>(sink_);
    queue_->setLogLine([this](const std::string& line) { exceptLog(line); });
    dispatcher_ = std::make_unique<net::Dispatcher>(*queue_, link_, *this, clock_);
    net::ConnectionFactory factory = config_.connectionFactory;
    if (!factory) {
        factory = [this](const std::string& host, int port, net::ConnectionType type, int generation) {
            net::TcpThreadOptions options;
            options.keyMask = keyMask_;
            return net::makeTcpConnection(
                host, port, type, generation, *queue_, sink_, link_, clock_,
                [this](std::string line) { exceptLog(line); },
                [this](std::string line) { exceptionLog_.threadError(line); }, std::move(options));
        };
    }
    supervisor_ = std::make_unique<net::Supervisor>(timers_, clock_, link_, *queue_, *dispatcher_, *settings_,
                                                    sink_, std::move(factory));
    browse::Session::Config sc;
    sc.instance = instance_;
    sc.identity = browse::ClientIdentity{computerName_, userName_, getVolumeSerial()};
    sc.tempProgramCopy = paths_.tempProgramCopy;
    sc.newProgramCopy = paths_.programFolder / (paths_.programBaseName + "-new");
    session_ = std::make_unique<browse::Session>(
        *this, timers_, *settings_, *tokenStore_, view_, [this] { return supervisor_->mainConnected(); },
        clock_, sc);
    browse::Session::Hooks hooks;
    hooks.log = [this](std::string_view l) { exceptLog(std::string(l)); };
    session_->setHooks(std::move(hooks));
    wireDispatcher();
    wireSupervisor();
}

ClientCore::~ClientCore() {
    supervisor_->setTerminating();
    supervisor_->terminateTcp();
    queue_->stopAccepting();
    queue_->stop();
}

void ClientCore::exceptLog(const std::string& line) {
    exceptionLog_.ExceptLog(line);
}

void ClientCore::status(const std::string& line) {
    if (config_.statusLine) config_.statusLine(line);
}

void ClientCore::sendTcpData(std::string_view commandText, std::string_view keySelector) {
    if (supervisor_) supervisor_->sendTcpData(commandText, keySelector);
}

void ClientCore::wireDispatcher() {
    auto& d = *dispatcher_;
    d.setCacheFolder(paths_.cacheFolder, paths_.programBaseName);
    d.onLoginAccepted = [this](int, std::string_view text) {
        session_->loginSucceeded(text);
        if (config_.connectionLamp) config_.connectionLamp(net::kLampGreen); // a login also proves the key
    };
    d.loginFollowUp = [this](std::string_view text) {
        session_->loginFollowUp(text);
        status("logged in as " + session_->loggedInUser());
    };
    d.onLoginRefused = [this](std::string_view text) {
        session_->loginRefused(text);
        status("login refused");
    };
    d.onGreetingAccepted = [this] {
        if (config_.connectionLamp) config_.connectionLamp(net::kLampGreen);
        status("greeting accepted");
    };
    d.mainConnected = [this] { return supervisor_->mainConnected(); };
    d.disconnectMain = [this] { supervisor_->disconnectMain(); };
    d.startRelocation = [this] {
        exceptLog("relocation requested by the server: this client does not relocate itself");
        dispatcher_->relocationRunning = true;
    };
    d.writeNewServerIP = [this](const std::string& v) {
        settings_->writeSetting("newServerIP", instance_, v);
    };
    d.onVersionPanel = [this](const std::string& text) {
        if (config_.versionPanel) config_.versionPanel(text);
        if (text != lastVersionPanel_) status("server alive: " + text);
        lastVersionPanel_ = text;
    };
    d.onIsMaster = [this](std::string_view text) { session_->onMasterAnswer(text); };
    d.log = [this](const std::string& l) { exceptLog(l); };

    d.registerCommand("KILLCLIENT", [this](std::string_view) {
        status("the server ended the client (KILLCLIENT)");
        terminateClient();
    });
    d.registerCommand("CHNGSERV", [this](std::string_view frame) {
        supervisor_->changeServer(net::FieldReader(net::commandText(frame)).rawFrom(11));
    });
    d.registerCommand("RESTARTCLN", [this](std::string_view) { restartClient("command RESTARTCLN"); });
    d.registerCommand("SETCKEY", [this](std::string_view frame) {
        supervisor_->setCryptKey(frame, true, keyMask_);
        session_->startAutomaticLogin();
    });
    d.registerCommand("SETNEWCKEY",
                      [this](std::string_view frame) { supervisor_->setCryptKey(frame, false, {}); });
    d.registerCommand("REQSERVER", [this](std::string_view frame) { supervisor_->setRequestServer(frame); });
    d.registerCommand("FLUSHCACHE", [this](std::string_view) { StartupFiles::flushCache(paths_); });
    d.registerCommand("LOGOFF", [this](std::string_view) { session_->logoffClick(); });
    d.registerCommand("AUTOLOGIN", [this](std::string_view) { session_->serverAutologin(); });
}

void ClientCore::wireSupervisor() {
    auto& s = *supervisor_;
    for (const auto& e : serverList_.entries())
        s.serverList.push_back(net::HostPort{e.host, e.port});
    s.serverIndex = serverList_.serverIndex();
    s.firstHost = serverList_.entry(1).host;
    s.restartClient = [this](const std::string& reason) { restartClient(reason); };
    s.sendExceptionLogs = [this] {
        const auto r = ExceptionUpload::sendExceptionLog(
            paths_.exceptionLog, paths_.threadErrorLog,
            UploadIdentity{getVersion(), computerName_, userName_}, supervisor_->mainConnected(), *this,
            localUnixSeconds(clock_.now()));
        if (!r.error.empty()) appException(r.error, true);
    };
    s.onConnectDoing = [this] { session_->onConnected(); };
    s.onDisconnectDoing = [this] { session_->onDisconnected(); };
    s.closeForms = [this] {
        if (config_.closeForms) config_.closeForms();
    };
    s.connectionLamp = [this](Color c) {
        if (config_.connectionLamp) config_.connectionLamp(c);
    };
    s.hourlyCleanup = [this] {
        deleteFiles(paths_.programFolder, paths_.programBaseName + "-new*");
        StartupFiles::deleteOldTempFiles(paths_, clock_.now());
    };
    s.weeklyCleanup = [this] {
        exceptionLog_.weeklyCleanup(*settings_, lastExLogDelete_, localUnixSeconds(clock_.now()));
    };
    s.threadErrorLog = [this](const std::string& l) { exceptionLog_.threadError(l); };
    s.status = [this](const std::string& l) { status(l); };
    s.greetingFacts = [this] {
        net::GreetingFacts f;
        f.version = getVersion();
        f.computerName = computerName_;
        f.userName = userName_;
        f.volumeSerial = getVolumeSerial();
        // Only a token of the issued length is presented; the field holds 12 characters.
        f.token = tokenStore_->readToken(instance_);
        if (f.token.size() != 12) f.token.clear();
        return f;
    };
}

void ClientCore::start() {
    // The timers of start-up, in their order; their handlers live with the features.
    const TimerSetting settings[] = {
        {TimerId::Connect, 1000, true},          {TimerId::Alive, 55000, false},
        {TimerId::Hourly, 3600000, true},        {TimerId::Download, 500, false},
        {TimerId::CheckLastAction, 5000, false}, {TimerId::CheckUpdate, randomBetween(15000, 60000), false},
        {TimerId::Restart, 300000, true},        {TimerId::Close, 7200000, false},
        {TimerId::Autologin, 1000, false},       {TimerId::OutMsg, 1000, false},
    };
    for (const auto& t : settings) {
        timers_.setInterval(t.id, t.intervalMs);
        if (t.enabled) timers_.start(t.id);
    }
    traceRing().setLastAlive(clock_.now());
    session_->initAutologin(options_.firstArgument);
    session_->showState();
    if (config_.connectionLamp) config_.connectionLamp(net::kLampRed);
    status("started (instance " + std::to_string(instance_) + ")");
}

void ClientCore::handleEvent(const net::Event& e) {
    try {
        switch (e.code) {
        case net::EvProcessMessage:
            dispatcher_->processNormalMessage(static_cast<int>(e.arg1), static_cast<std::size_t>(e.arg2));
            traceRing().setLastAlive(dispatcher_->lastAliveTime);
            break;
        case net::EvNotice:
            if (config_.notice) config_.notice(e.text);
            break;
        case net::EvRestartRequest:
            restartClient(e.text);
            break;
        default:
            supervisor_->handleEvent(e);
            break;
        }
    } catch (const std::exception& ex) {
        appException(ex.what());
    }
}

void ClientCore::onTimer(TimerId id) {
    try {
        switch (id) {
        case TimerId::Connect:
            supervisor_->connectTimerTimer();
            break;
        case TimerId::Alive:
            supervisor_->aliveTimerTimer();
            break;
        case TimerId::Hourly:
            supervisor_->hourlyTimerTimer();
            break;
        case TimerId::CheckLastAction:
            supervisor_->checkLastActionTimerTimer();
            break;
        case TimerId::CheckUpdate:
            supervisor_->checkUpdateRequestStep();
            break;
        case TimerId::Restart:
            restartClient("restart timer");
            break;
        case TimerId::Close:
            closeTimerTimer();
            break;
        case TimerId::Autologin:
            session_->autologinTimerTimer();
            break;
        case TimerId::OutMsg:
            supervisor_->outMsgTimerTimer();
            break;
        case TimerId::Download:
        case TimerId::Count:
            break;
        }
    } catch (const std::exception& ex) {
        appException(ex.what());
    }
}

void ClientCore::closeTimerTimer() {
    if (!supervisor_->isOnline() || !trim(session_->loggedInUser()).empty()) return;
    sendTcpData(net::LogCommands::closeClientTimeoutLogin(userName_, computerName_));
    status("nobody logged in for two hours: ending");
    terminateClient();
}

void ClientCore::restartClient(const std::string& reasonText) {
    RR_TRACE(kSource, "restartClient");
    if (restarting_ || terminating_) return;
    restarting_ = true;
    std::string reason = trim(reasonText);
    if (reason.empty()) reason = "no reason";
    exceptLog("restart client: " + reason);
    status("restart: " + reason);
    sendTcpData(net::LogCommands::restartClient(userName_, computerName_, reason));
    exceptionLog_.writeTraceLog(traceRing());
    // The restart script waits 6 more seconds and starts the program again; the shell waits
    // first, so that this process has ended before.
    const int waitSeconds = randomBetween(3, 6);
    config_.launcher("/bin/sh",
                     {"-c", "sleep \"$1\"; exec /bin/sh \"$0\"", paths_.restartScript.string(),
                      std::to_string(waitSeconds)},
                     paths_.restartErrorLog);
    terminateClient();
}

void ClientCore::terminateClient() {
    RR_TRACE(kSource, "terminateClient");
    if (terminating_) return;
    terminating_ = true;
    handleExceptions_ = false;
    supervisor_->setTerminating();
    queue_->stopAccepting();
    if (supervisor_->isOnline() && !trim(session_->loggedInUser()).empty()) sendTcpData("LOGOFF    ");
    if (supervisor_->mainConnected()) sendTcpData("DISCONNECT");
    supervisor_->terminateTcp();
    queue_->stop();
    for (auto id :
         {TimerId::Connect, TimerId::Alive, TimerId::Hourly, TimerId::Download, TimerId::CheckLastAction,
          TimerId::CheckUpdate, TimerId::Restart, TimerId::Close, TimerId::Autologin, TimerId::OutMsg})
        timers_.stop(id);
    status("ended");
    if (config_.quit) config_.quit(0);
}

void ClientCore::appException(const std::string& message, bool ioError) {
    ExceptionReport report(
        exceptionLog_, traceRing(), [this](std::string_view reason) { restartClient(std::string(reason)); },
        config_.wait);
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
