// The viewed report by e-mail. The button "send as email" is enabled exactly while the user's
// profile holds an e-mail address; its window shows the report's name and the address, and "send"
// asks the server to mail the report as a PDF ("MAILPDF   SUBJECT   "). The fields are fixed-width:
// a report name longer than its field is cut (it is only the mail's label), an address longer than
// its field is refused (cut, it would mail somebody else). Without a connection the request is
// dropped, as every request is, and the outcome says that nothing was sent.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Feature.h"
#include "core/FeatureContext.h"

namespace rr::viewer {
class Viewer;
} // namespace rr::viewer

namespace rr::mail {

// "MAILPDF   SUBJECT   " + order number zero-filled /10 + address /128 + report name /64: 222. The
// texts go out in the server's character set, where one character is one byte; the report name is
// cut to its 64 bytes. Empty when the address does not fit its field or the order number is no
// number of at most 10 digits.
std::string mailRequest(std::string_view orderNr, std::string_view address, std::string_view reportName);

class SendMail final : public core::Feature {
public:
    static constexpr std::size_t kAddressWidth = 128;
    static constexpr std::size_t kNameWidth = 64;

    enum class Outcome {
        Sent,           // handed to the connection
        NotConnected,   // dropped: no connection to the server
        AddressTooLong, // refused: the address does not fit its field
        NoAddress,      // the profile holds no address
        NoReport,       // no report is open
    };

    SendMail(const core::FeatureContext& context, const viewer::Viewer& viewer);

    // core::Feature
    std::string_view name() const override { return "mail"; }
    void attach(core::Registry&) override {}

    // The profile's e-mail address (UTF-8, as the profile holds it); empty: none.
    void setMailAddress(std::string address);
    const std::string& mailAddress() const { return address_; }
    // btnPrtMail: enabled exactly while there is an address. Told to every listener.
    bool mailEnabled() const { return !address_.empty(); }
    void subscribe(std::function<void(bool enabled)> listener) { listeners_.push_back(std::move(listener)); }

    // What the window shows: the report-name label of the report's page.
    std::string reportName() const;
    // The address fits its field.
    bool addressFits() const;
    // btnSendClick: the request for the report open now.
    Outcome send();

private:
    net::CommandSender& sender_;
    core::Host& host_;
    const viewer::Viewer& viewer_;
    std::string address_;
    std::vector<std::function<void(bool)>> listeners_;
};

} // namespace rr::mail
