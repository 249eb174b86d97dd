// The archive and print server simulator: listens on a loopback address, accepts clients and
// speaks the server side of the wire with each (one thread per connection, one acceptor thread).
// The peer of the integration tests, the demo's server and the benchmarks' load generator.
//
// Test interface: every frame in both directions is recorded (deciphered, time-stamped); frames
// can be pushed to any connection; rules and a handler script answers; faults are set per
// connection; wait helpers block with a time-out until a frame, a connection or an end arrives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ServerProtocol.h"
#include "SimConnection.h"
#include "SimData.h"
#include "SimNews.h"
#include "SimNotes.h"
#include "SimTls.h"
#include "SimTypes.h"
#include "TokenStore.h"

namespace rr::sim {

// The key-transport mask agreed with the operator of the clients (13 lower-case letters), unless
// the command line gives another.
inline constexpr std::string_view kDefaultKeyMask = "riroridimaske";

struct SimOptions {
    std::string listenAddress = "127.0.0.1"; // a numeric IPv4 or IPv6 address
    int port = 0;                            // 0: a free port chosen by the system
    std::string keyMask = std::string(kDefaultKeyMask);
    std::size_t keyLength = 16;
    // The plain line sent before the first frame; empty: none. Must begin with "020 zt"; the
    // carriage return and line feed are added.
    std::string greeting = "020 zt archive-sim ready";
    // Sends "GETALIVE  " to every connection this often (0: never).
    std::chrono::seconds getAliveInterval{0};
    bool recordFrames = true;          // the recording grows with the traffic: off for long runs
    bool keepClosedConnections = true; // off: ended connections are forgotten (long runs)
    bool verbose = false;              // a log line per frame (secrets masked)
    bool pushPrintJobs = false;        // after a login, push the data folder's print jobs to that connection
    ReportSettings reports;            // report retrieval: pages or a file
    SearchSettings search;             // search: background delay, result limit, chunk size
    std::vector<SimReportFile> extraReports;     // reports served besides those of the data folder
    std::function<void(const std::string&)> log; // where log lines go (none: nowhere)
    // TLS in front of every connection, as a TLS endpoint before a real server would be: the
    // server certificate (chain) and its key, in PEM form. Empty: plain TCP.
    std::filesystem::path tlsCertFile;
    std::filesystem::path tlsKeyFile;
};

class ArchiveSim final : private SimConnectionHost {
public:
    using Handler = std::function<bool(SimConnection&, const SimFrame&)>;
    using Clock = std::chrono::steady_clock;

    explicit ArchiveSim(SimData data, SimOptions options = {});
    ~ArchiveSim() override; // stop()
    ArchiveSim(const ArchiveSim&) = delete;
    ArchiveSim& operator=(const ArchiveSim&) = delete;

    // Binds, listens and starts accepting. Throws std::runtime_error when that fails.
    void start();
    // Closes every connection and the listening socket and joins every thread. Idempotent.
    void stop();
    int port() const { return port_; }
    std::string address() const; // "127.0.0.1:PORT", "[::1]:PORT"
    const SimData& data() const { return data_; }
    TokenStore& tokens() { return tokens_; }
    // The users' profiles: those of the data folder, and what clients stored since.
    SimProfiles& profiles() { return profiles_; }
    // The notes on reports ("GETANNO", "SETANNO"): those of the data folder, then what clients saved.
    SimNotes& notes() { return notes_; }
    const SimOptions& options() const { return options_; }
    // Report retrieval (after start()): the reports served and their files.
    ReportProtocol& reportProtocol() { return protocol_->reports(); }
    // Report search and favourites (after start()).
    SearchProtocol& searchProtocol() { return protocol_->search(); }
    // Sends every background search result now, whatever its delay. Returns how many went out.
    std::size_t deliverBackgroundSearches();

    // Connections, numbered from 1 in the order accepted.
    std::vector<SimConnectionInfo> connections() const;
    std::optional<SimConnectionInfo> connection(int id) const;
    std::string connectionKey(int id) const;
    std::size_t refusedCount() const;
    bool waitForConnections(std::size_t count, std::chrono::milliseconds timeout) const;
    bool waitForClosed(int id, std::chrono::milliseconds timeout) const;
    // Until the connection's session has a user logged in.
    bool waitForLogin(int id, std::chrono::milliseconds timeout) const;

    // The recording, in the order the frames crossed the wire.
    std::vector<SimFrame> frames() const;
    std::vector<SimFrame> received(int connection = 0) const; // 0: every connection
    std::size_t frameCount() const;
    void clearFrames(); // indexes go on counting
    // The first recorded frame from index `from` on that match accepts, waiting up to timeout.
    std::optional<SimFrame> waitForFrame(const std::function<bool(const SimFrame&)>& match,
                                         std::chrono::milliseconds timeout, std::size_t from = 0) const;
    // The first frame received with this trimmed command word (on connection, 0: any).
    std::optional<SimFrame> waitForReceived(std::string_view word, std::chrono::milliseconds timeout,
                                            int connection = 0, std::size_t from = 0) const;
    std::optional<SimFrame> waitForSent(std::string_view word, std::chrono::milliseconds timeout,
                                        int connection = 0, std::size_t from = 0) const;

    // Pushing frames. False when the connection is unknown or gone.
    bool send(int id, int code, std::string_view commandText);
    bool sendCommand(int id, std::string_view commandText) { return send(id, kCodeCommand, commandText); }
    bool sendRaw(int id, std::string_view bytes);
    // "SETCKEY   " (masked) or "SETNEWCKEY" with key; the connection switches to it.
    bool sendKey(int id, std::string_view key, bool masked = true);
    bool sendGetAlive(int id);
    bool requestAutologin(int id); // "AUTOLOGIN " from the server
    bool sendDisconnect(int id);   // "DISCONNECT", then the server ends the connection
    bool sendKillClient(int id);   // "KILLCLIENT"
    bool closeConnection(int id);  // ends it in order

    // Print jobs: the messages of a job, in order. Pictures its start names are remembered, so that
    // "GETIMAGE  " is answered with a transfer into the client's cache folder.
    bool pushPrintJob(int id, const SimPrintJob& job);
    bool pushPrintJobs(int id); // every job of the data folder

    // Scripted answers: the handler first (true: taken), then the rules, then the simulator's
    // own answer unless a matching rule replaces it.
    void addRule(SimRule rule);
    void clearRules();
    void setHandler(Handler handler);

    // Faults. Default faults apply to connections accepted from now on.
    void setDefaultFaults(const SimFaults& faults);
    bool setFaults(int id, const SimFaults& faults);
    void setRefuseConnections(bool refuse); // close every new connection right after accept
    bool sendGarbageHeader(int id);
    bool closeInFrame(int id, int code, std::string_view commandText, std::size_t bodyBytes);
    // The header and bodyBytes of the body, then silence with the connection open.
    bool stallInFrame(int id, int code, std::string_view commandText, std::size_t bodyBytes);
    // A key frame with the frame behind it, in one segment; the new key is in force from then on.
    bool sendKeyWithFrame(int id, std::string_view key, bool masked, int code, std::string_view commandText);
    // A language text file transfer: "S" with the name, the content in parts of partSize, "E".
    // The self-update: what update checks are answered with (nullopt: no update), and a file
    // transfer pushed to a connection ("GETPROGRAM", "GETFILE   ", "GETUPDATE ").
    void offerUpdate(std::optional<SimUpdateOffer> offer);
    bool pushUpdateTransfer(int id, SimTransferForm form, std::string_view name, std::string_view bytes,
                            long long announcedSize);
    bool sendTextFile(int id, std::string_view name, std::string_view content, std::size_t partSize = 1000);
    // The company texts ("SETCOMPTXT") of the company logged in on the connection, as at its login.
    // False when nobody is logged in there or the company has none.
    bool sendCompanyTexts(int id);

    // The news (change the messages while running) and the mail requests received.
    SimNews& news() { return *news_; }

private:
    void record(SimFrame& frame) override;
    void frameReceived(SimConnection& connection, const SimFrame& frame) override;
    void note(SimConnection& connection, const std::string& line) override;
    void closed(SimConnection& connection) override;

    void answerImage(SimConnection& c, const SimFrame& f);
    void answerNote(SimConnection& c, const SimFrame& f);
    std::string imageBytes(const std::string& name) const;
    void acceptLoop();
    void accept();
    void tick();
    void log(const std::string& line) const;
    std::shared_ptr<SimConnection> find(int id) const;
    static SimConnectionInfo infoOf(const SimConnection& c);

    SimData data_;
    SimOptions options_;
    TokenStore tokens_;
    SimProfiles profiles_;
    SimNotes notes_;
    std::unique_ptr<ServerProtocol> protocol_;
    std::unique_ptr<SimNews> news_;

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::unique_ptr<SimTlsFront> tls_; // with TLS on
    int port_ = 0;
    std::thread acceptor_;
    bool started_ = false;

    mutable std::mutex mutex_; // everything below
    mutable std::condition_variable changed_;
    std::map<int, std::shared_ptr<SimConnection>> connections_;
    std::vector<std::shared_ptr<SimConnection>> ended_; // to be joined (when not kept)
    int nextId_ = 1;
    std::size_t refused_ = 0;
    std::vector<SimFrame> frames_;
    std::size_t frameBase_ = 0; // index of frames_[0]
    std::vector<SimRule> rules_;
    Handler handler_;
    SimFaults defaultFaults_;
    bool refuse_ = false;
    std::map<std::string, bool> printImageForm_; // pictures of pushed jobs: name -> form image
    std::vector<int> printPushed_;               // connections that had the data folder's jobs
};

} // namespace rr::sim
