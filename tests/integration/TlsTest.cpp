// The connection with TLS on, against the simulator behind its TLS front with a CA and a server
// certificate made for this run: the login and a print job travel inside TLS unchanged, frames of
// every size cross whole in both directions, and a certificate the client cannot verify ends each
// attempt with a warning line and a log line, never with a plain connection.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "IntegrationFixture.h"
#include "SimPrintJobs.h"
#include "SimTls.h"
#include "common/Text.h"
#include "net/ConnectionLink.h"
#include "net/MessageQueue.h"
#include "net/TcpThread.h"
#include "support/AppTempHome.h"
#include "support/FakeEventSink.h"
#include "support/TempFolder.h"

namespace rr::test {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

sim::SimPrintJob label(std::uint64_t order) {
    sim::SimPrintJob job;
    job.name = "label " + std::to_string(order);
    job.kind = sim::SimPrintJob::Kind::Label;
    job.label =
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, order, "ZEBRA", 1, "", "", "", "^XA^FDtls^XZ"};
    return job;
}

std::vector<std::filesystem::path> printedFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.path().extension() == ".prn") files.push_back(e.path());
    return files;
}

class TlsTest : public IntegrationTest {
protected:
    void SetUp() override {
        files = sim::makeTestCertificates(certs.path() / "trusted");
        sim::SimOptions o;
        o.tlsCertFile = files.cert;
        o.tlsKeyFile = files.key;
        o.log = [this](const std::string& line) {
            std::lock_guard lock(simLogMutex);
            simLog.push_back(line);
        };
        sim = startSim(std::move(o));
    }
    // The simulator logs into this fixture's members: it stops before they go.
    void TearDown() override {
        client.reset();
        sim.reset();
    }

    // A client with TLS on that trusts the run's CA; settings given replace those of the same key.
    std::unique_ptr<IntegrationClient> tlsClient(const Settings& changes = {}, std::string printTo = {}) {
        Settings settings{{"tls", "on"}, {"tlsCaFile", files.caCert.string()}};
        for (const auto& [key, value] : changes) {
            bool replaced = false;
            for (auto& s : settings)
                if (s.first == key) replaced = (s.second = value, true);
            if (!replaced) settings.emplace_back(key, value);
        }
        return std::make_unique<IntegrationClient>(
            IntegrationClient::Options{sim->address(), {}, std::move(printTo), {}, std::move(settings)});
    }

    bool simLogged(std::string_view part) {
        std::lock_guard lock(simLogMutex);
        for (const auto& l : simLog)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    TempFolder certs;
    sim::SimTlsFiles files;
    std::mutex simLogMutex;
    std::vector<std::string> simLog;
};

TEST_F(TlsTest, TheLoginAndAPrintJobTravelInsideTls) {
    TempFolder printed;
    client = tlsClient({}, printed.path().string());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    EXPECT_TRUE(simLogged("TLS from 127.0.0.1:")); // the simulator's side of the handshake

    auto& session = client->core().session();
    session.sendLogin("DEMO", "demo");
    ASSERT_TRUE(client->pumpUntil([&] { return session.loggedInUser() == "DEMO"; }));
    EXPECT_TRUE(sim->waitForLogin(id, kWait));

    ASSERT_TRUE(sim->pushPrintJob(id, label(4711)));
    ASSERT_TRUE(client->pumpUntil([&] { return printedFiles(printed.path()).size() == 1; }));
    const std::string bytes = AppTempHome::readFile(printedFiles(printed.path()).front());
    EXPECT_NE(bytes.find("^XA^FDtls^XZ"), std::string::npos) << bytes;
    ASSERT_TRUE(client->pumpUntil([&] {
        client->timers().fire("outMsg");
        for (const auto& f : sim->received(id))
            if (f.text == "PRTPCLOK  20000004711") return true;
        return false;
    }));
    EXPECT_TRUE(client->warningLines.empty()) << client->warningLines.front();
    EXPECT_TRUE(client->launches.empty()); // no restart on the way
}

TEST_F(TlsTest, TheNameInTlsServerNameIsTheOneChecked) {
    // The client connects to 127.0.0.1; the certificate also names localhost.
    client = tlsClient({{"tlsServerName", "localhost"}});
    ASSERT_TRUE(client->connectAndKey());
    EXPECT_TRUE(client->warningLines.empty());
}

TEST_F(TlsTest, ACertificateThatDoesNotVerifyEndsTheAttemptWithoutPlainFallback) {
    const sim::SimTlsFiles other =
        sim::makeTestCertificates(certs.path() / "other", {"localhost", "127.0.0.1"}, "another test CA");
    struct Case {
        const char* what;
        Settings settings;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a CA the client does not trust",
         {{"tlsCaFile", other.caCert.string()}},
         "certificate is not accepted: unable to get local issuer certificate (name checked: 127.0.0.1)"},
        {"the system's trust store, which does not hold the test CA",
         {{"tlsCaFile", ""}},
         "certificate is not accepted: unable to get local issuer certificate"},
        {"a server name the certificate does not carry",
         {{"tlsServerName", "archive.example"}},
         "certificate is not accepted: hostname mismatch (name checked: archive.example)"},
        {"an address the certificate does not list",
         {{"tlsServerName", "127.0.0.9"}},
         "certificate is not accepted: IP address mismatch (name checked: 127.0.0.9)"},
        {"a CA file that cannot be read",
         {{"tlsCaFile", (certs.path() / "missing.pem").string()}},
         "the CA file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client = tlsClient(c.settings);
        client->timers().fire("connect");
        ASSERT_TRUE(client->pumpUntil([&] { return !client->warningLines.empty() && client->lost(); }));
        const std::string& line = client->warningLines.front();
        EXPECT_NE(line.find("TLS with server " + sim->address() + " failed: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find("no plain connection is made"), std::string::npos) << line;
        const std::string threadLog = AppTempHome::readFile(client->core().paths().threadErrorLog);
        EXPECT_NE(threadLog.find(c.reason), std::string::npos) << threadLog;
        EXPECT_FALSE(client->online());
        EXPECT_EQ(client->handled(net::EvMainConnected), 0u);
        // Not a byte of a frame reached the server.
        EXPECT_TRUE(sim->received().empty());
        // The next attempt comes as after any failed connect, and fails the same way.
        client->timers().fire("connect");
        ASSERT_TRUE(client->pumpUntil([&] { return client->warningLines.size() >= 2 && client->lost(); }));
        client.reset();
    }
}

TEST_F(TlsTest, AServerWithoutTlsIsNotTalkedToInPlain) {
    auto plain = startSim();
    client = std::make_unique<IntegrationClient>(IntegrationClient::Options{
        plain->address(), {}, {}, {}, {{"tls", "on"}, {"tlsCaFile", files.caCert.string()}}});
    client->timers().fire("connect");
    ASSERT_TRUE(client->pumpUntil([&] { return !client->warningLines.empty() && client->lost(); }));
    EXPECT_NE(client->warningLines.front().find("TLS with server " + plain->address() +
                                                " failed: handshake failed"),
              std::string::npos)
        << client->warningLines.front();
    EXPECT_TRUE(plain->received().empty());
    client.reset();
}

TEST_F(TlsTest, AMistypedTlsValueTurnsTlsOnAndIsLogged) {
    client = tlsClient({{"tls", "onn"}});
    // (Read before the connection: the client sends its exception log to the server then.)
    EXPECT_NE(AppTempHome::readFile(client->core().paths().exceptionLog).find("neither on nor off"),
              std::string::npos);
    ASSERT_TRUE(client->connectAndKey()); // over TLS: the simulator speaks nothing else
}

// The connection thread itself: frames far larger than one TLS record, and bursts of small ones
// that TLS hands over together, arrive whole and in order; a large frame leaves whole.
TEST_F(TlsTest, FramesOfEverySizeCrossWholeInBothDirections) {
    FakeEventSink sink;
    net::ConnectionLink link;
    net::TProcessMessagesThread queue{sink};
    net::TcpThreadOptions options;
    options.firstTimeoutMs = 20;
    options.tls = net::TlsSettings{true, files.caCert.string(), ""};
    auto conn = std::make_unique<net::TTCPThread>("127.0.0.1", sim->port(), net::ConnectionType::Main, queue,
                                                  sink, link, SystemClock::instance(), options);
    ASSERT_TRUE(sink.waitForCode(net::EvMainConnected, kWait));
    ASSERT_TRUE(sim->waitForConnections(1, kWait));
    const int id = lastConnection(*sim);

    std::vector<std::string> sent;
    sent.push_back("BIGFRAME  " + std::string(63980, 'x')); // the largest frame the client takes
    for (int i = 0; i < 300; ++i)
        sent.push_back("SMALL     " + zeroPad(i, 5));
    sent.push_back("BIGFRAME  " + std::string(40000, 'z'));
    for (const auto& text : sent)
        ASSERT_TRUE(sim->sendCommand(id, text));

    std::vector<std::string> arrived;
    for (std::size_t n = 1; n <= sent.size(); ++n) {
        ASSERT_TRUE(sink.waitForCount(net::EvProcessMessage, n, kWait)) << n;
        const int nr = static_cast<int>(sink.eventsWithCode(net::EvProcessMessage).at(n - 1).arg1);
        const std::string frame = queue.takeMessage(nr);
        queue.markDone(nr);
        arrived.push_back(frame.size() > 9 ? frame.substr(9) : frame);
    }
    // The queue hands frames on by priority; all of them came, each whole.
    std::sort(arrived.begin(), arrived.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(arrived, sent);

    const std::string log = "WRITELOG  " + std::string(60000, 'y');
    conn->sendData(log);
    const auto received = sim->waitForReceived("WRITELOG", kWait, id);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->text, log);
    conn.reset();
}

} // namespace
} // namespace rr::test
