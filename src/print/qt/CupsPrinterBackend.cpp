/*
 * Sends print jobs to CUPS through a library table that is loaded on first use; every call goes
 * through cups(), which throws PrintFailure when the library could not be loaded. Each operation
 * opens its own connection with connect(), where null stands for CUPS_HTTP_DEFAULT. Raw documents
 * collect their bytes in memory and send them with one sendJob at their end. Page documents are
 * drawn into a temporary PDF, whose end callback reads the file, removes it and sends it as a PDF
 * job. sendJob creates the job with createJob, then streams the bytes in chunks and cancels the
 * job when a step fails.
 */
#include "print/qt/CupsPrinterBackend.h"

#include <cups/cups.h>

#include <atomic>
#include <memory>

#include "common/Files.h"
#include "common/SharedLibrary.h"
#include "common/Text.h"
#include "print/PrintFailure.h"
#include "print/qt/PdfGraphicalDocument.h"

namespace rr::print {

namespace fs = std::filesystem;

namespace {

// clang-format off
#define RR_CUPS_FUNCTIONS(X) \
    X(cupsAddOption) \
    X(cupsCancelJob2) \
    X(cupsDoRequest) \
    X(cupsEncodeOptions2) \
    X(cupsFinishDocument) \
    X(cupsFreeDests) \
    X(cupsFreeOptions) \
    X(cupsGetDests2) \
    X(cupsGetNamedDest) \
    X(cupsGetOption) \
    X(cupsLastError) \
    X(cupsLastErrorString) \
    X(cupsStartDocument) \
    X(cupsUser) \
    X(cupsWriteRequestData) \
    X(httpAssembleURI) \
    X(httpClose) \
    X(httpConnect2) \
    X(ippAddString) \
    X(ippDelete) \
    X(ippFindAttribute) \
    X(ippGetInteger) \
    X(ippGetStatusCode) \
    X(ippNewRequest) \
    X(ippPort)
// clang-format on

// The CUPS library is opened when the first job or printer question needs it: loading it with its
// TLS and Kerberos libraries costs the start more than anything else the start loads.
RR_LIBRARY_API(CupsApi, cupsLibrary, RR_CUPS_LIBRARY, RR_CUPS_FUNCTIONS)

const CupsApi& cups() {
    const auto& loaded = cupsLibrary();
    // A load failure surfaces on every use as PrintFailure, so callers that catch PrintFailure
    // also cover a missing library.
    if (!loaded.api) throw PrintFailure("CUPS cannot be used: " + loaded.error);
    return *loaded.api;
}

// Only a real connection is closed; the null handle, which stands for the default scheduler, calls
// nothing.
struct HttpClose {
    void operator()(http_t* h) const {
        if (h) cups().httpClose(h);
    }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// A connection to the named scheduler, or null for the default one (CUPS_HTTP_DEFAULT).
Http connect(const std::string& server) {
    // Empty means the default scheduler; callers pass CUPS_HTTP_DEFAULT for the null result.
    if (server.empty()) return nullptr;
    std::string host = server;
    int port = cups().ippPort();
    // Bracketed IPv6 form: "[::1]:631" gives host "::1" and port 631; "[::1]" keeps the default
    // port, and without ']' the host is everything after '['.
    if (server.front() == '[') { // "[::1]:631"
        const auto close = server.find(']');
        host = server.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < server.size() && server[close + 1] == ':')
            port = static_cast<int>(toIntOr(server.substr(close + 2), port));
    } else if (const auto colon = server.rfind(':'); colon != std::string::npos) {
        // Splits at the last colon: "printhost:8631" gives host "printhost" and port 8631;
        // unreadable port text falls back to the default port passed to toIntOr.
        host = server.substr(0, colon);
        port = static_cast<int>(toIntOr(server.substr(colon + 1), port));
    }
    // Blocking connection with a 5000 ms connect time-out.
    http_t* h = cups().httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                    5000, nullptr);
    // A named scheduler that does not answer fails; there is no fall-back to the default one.
    if (!h) throw PrintFailure("CUPS at " + server + " does not answer");
    return Http(h);
}

std::string lastError() {
    const char* e = cups().cupsLastErrorString();
    // cupsLastErrorString may return null, so a fixed text stands in for the message.
    return e ? e : "unknown CUPS error";
}

// Raw bytes are collected and go to the queue as one job at the document's end.
class CupsRawDocument final : public RawDocument {
public:
    // Holds a reference to the backend, so the backend must outlive the document.
    CupsRawDocument(const CupsPrinterBackend& backend, std::string printer, std::string title)
        : backend_(backend), printer_(std::move(printer)), title_(std::move(title)) {}
    // The whole job is kept in memory until end.
    void write(std::string_view bytes) override { data_.append(bytes); }
    void end() override { backend_.sendJob(printer_, title_, CUPS_FORMAT_RAW, data_); }
    // No job exists before end, so aborting only drops the collected bytes.
    void abort() override { data_.clear(); }

private:
    const CupsPrinterBackend& backend_;
    std::string printer_, title_, data_;
};

// Together with the process id, it keeps temporary PDF names distinct between concurrent documents
// and between processes sharing the temp folder.
std::atomic<int> pdfCounter{0};

// Create-Job on the queue's own resource. (cupsCreateJob looks the queue up through the default
// scheduler's destination list, and does not find it on a scheduler named by host and port.)
int createJob(http_t* h, const std::string& printer, const std::string& title,
              const std::vector<std::pair<std::string, std::string>>& options) {
    cups_option_t* opts = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cups().cupsAddOption(name.c_str(), value.c_str(), count, &opts);
    const std::string resource = "/printers/" + printer;
    char uri[HTTP_MAX_URI];
    // The printer URI is built on "localhost" with the default IPP port, while the request goes to
    // the queue's resource on the connection h.
    cups().httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           cups().ippPort(), resource.c_str());
    ipp_t* request = cups().ippNewRequest(IPP_OP_CREATE_JOB);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups().cupsUser());
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    // Each call encodes only the options that belong to its group, so both calls are needed to
    // place operation and job attributes.
    cups().cupsEncodeOptions2(request, count, opts, IPP_TAG_OPERATION);
    cups().cupsEncodeOptions2(request, count, opts, IPP_TAG_JOB);
    cups().cupsFreeOptions(count, opts);
    // cupsDoRequest takes ownership of the request and frees it; only the response is deleted
    // here.
    ipp_t* response = cups().cupsDoRequest(h, request, resource.c_str());
    int job = 0;
    // Any status up to IPP_STATUS_OK_CONFLICTING counts as success; a missing response or job-id
    // leaves job 0, which sendJob treats as refused.
    if (response != nullptr && cups().ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING)
        if (ipp_attribute_t* id = cups().ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            job = cups().ippGetInteger(id, 0);
    cups().ippDelete(response);
    return job;
}

} // namespace

CupsPrinterBackend::CupsPrinterBackend(std::string server, fs::path tempFolder)
    : server_(std::move(server)), tempFolder_(std::move(tempFolder)) {}

std::string CupsPrinterBackend::description() const {
    return "CUPS" + (server_.empty() ? std::string() : " at " + server_);
}

// A missing library or an unanswering scheduler throws PrintFailure inside; both become false.
bool CupsPrinterBackend::answers() const {
    try {
        Http http = connect(server_);
        cups_dest_t* dests = nullptr;
        const int n = cups().cupsGetDests2(http ? http.get() : CUPS_HTTP_DEFAULT, &dests);
        cups().cupsFreeDests(n, dests);
        // The destination count alone cannot tell an empty list from a failed request, so the last
        // error decides.
        return cups().cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    } catch (const PrintFailure&) {
        return false;
    }
}

std::vector<std::string> CupsPrinterBackend::printers() {
    Http http = connect(server_);
    cups_dest_t* dests = nullptr;
    const int n = cups().cupsGetDests2(http ? http.get() : CUPS_HTTP_DEFAULT, &dests);
    // Zero queues with a success status gives an empty list rather than an error.
    if (n == 0 && cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw PrintFailure("no printer list: " + lastError());
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance) names.emplace_back(dests[i].name);
    cups().cupsFreeDests(n, dests);
    return names;
}

bool CupsPrinterBackend::ready(const std::string& printer) {
    try {
        Http http = connect(server_);
        cups_dest_t* dest =
            cups().cupsGetNamedDest(http ? http.get() : CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        // An unknown queue counts as not ready.
        if (!dest) return false;
        // IPP printer-state 5 is "stopped"; a queue that does not accept jobs refuses them.
        const char* state = cups().cupsGetOption("printer-state", dest->num_options, dest->options);
        const char* accepting =
            cups().cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        // Missing attributes count as ready; only a stopped state or an explicit refusal of jobs
        // makes the queue not ready.
        const bool ok =
            !(state && std::string_view(state) == "5") &&
            !(accepting && (std::string_view(accepting) == "false" || std::string_view(accepting) == "0"));
        cups().cupsFreeDests(1, dest);
        return ok;
    } catch (const PrintFailure&) {
        return false;
    }
}

void CupsPrinterBackend::sendJob(const std::string& printer, const std::string& title, const char* format,
                                 std::string_view bytes,
                                 const std::vector<std::pair<std::string, std::string>>& options) const {
    Http http = connect(server_);
    // The connection stays open for the whole job, since every following call must use the same
    // handle.
    http_t* h = http ? http.get() : CUPS_HTTP_DEFAULT;
    const int job = createJob(h, printer, title, options);
    if (job <= 0) throw PrintFailure("job refused: " + lastError());
    // The last argument 1 marks this as the job's last document.
    if (cups().cupsStartDocument(h, printer.c_str(), job, title.c_str(), format, 1) != HTTP_STATUS_CONTINUE) {
        cups().cupsCancelJob2(h, printer.c_str(), job, 0);
        throw PrintFailure("document refused: " + lastError());
    }
    // 64 KiB chunks: 150000 bytes go as 65536, 65536 and 18928.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(65536, bytes.size() - at);
        if (cups().cupsWriteRequestData(h, bytes.data() + at, n) != HTTP_STATUS_CONTINUE) {
            // The open document request is finished before the job is cancelled.
            cups().cupsFinishDocument(h, printer.c_str());
            cups().cupsCancelJob2(h, printer.c_str(), job, 0);
            throw PrintFailure("data not written: " + lastError());
        }
        at += n;
    }
    // cupsFinishDocument returns an IPP status, so the same success limit applies.
    if (cups().cupsFinishDocument(h, printer.c_str()) > IPP_STATUS_OK_CONFLICTING)
        throw PrintFailure("document not finished: " + lastError());
}

std::unique_ptr<RawDocument> CupsPrinterBackend::beginRaw(const std::string& printer,
                                                          const std::string& title) {
    return std::make_unique<CupsRawDocument>(*this, printer, title);
}

std::unique_ptr<GraphicalDocument> CupsPrinterBackend::beginPages(const std::string& printer,
                                                                  const std::string& title, bool landscape) {
    std::error_code ec;
    // A failure here is ignored; PdfGraphicalDocument's constructor throws when it cannot create
    // the file.
    fs::create_directories(tempFolder_, ec);
    const fs::path file =
        tempFolder_ / ("print-" + std::to_string(::getpid()) + "-" + std::to_string(++pdfCounter) + ".pdf");
    return std::make_unique<PdfGraphicalDocument>(file, title, landscape,
                                                  [this, printer, title](const fs::path& done) {
                                                      const std::string pdf = readFileBytes(done);
                                                      std::error_code e;
                                                      // The temporary PDF is removed before sending, so it
                                                      // is gone even when sendJob throws.
                                                      fs::remove(done, e);
                                                      if (pdf.empty())
                                                          throw PrintFailure("cannot read " + done.string());
                                                      sendJob(printer, title, CUPS_FORMAT_PDF, pdf);
                                                  });
}

} // namespace rr::print
