/*
 * Builds the fixed-width MAILPDF request and holds the profile's mail address. It tells listeners
 * when the address appears or disappears, and sends the request for the open report. send checks,
 * in order, the address, its width and the order number before anything goes out.
 */
#include "mail/SendMail.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"
#include "viewer/Viewer.h"

namespace rr::mail {

std::string mailRequest(std::string_view orderNr, std::string_view address, std::string_view reportName) {
    // The width is measured after conversion, in the bytes the server gets.
    const std::string to = toWindows1252(address);
    const std::string order = trim(orderNr);
    // A long address is refused, never cut. An order number "12345" passes and goes out as
    // "0000012345". "12a" or eleven digits give an empty request.
    if (to.size() > SendMail::kAddressWidth || order.size() > 10 || !isDigits(order)) return {};
    // Windows-1252 holds every character in one byte: a cut at a byte never splits a letter.
    std::string name = toWindows1252(reportName);
    if (name.size() > SendMail::kNameWidth) name.resize(SendMail::kNameWidth);
    return net::CommandBuilder("MAILPDF")
        .sub("SUBJECT")
        .raw(zeroPad(order, 10))
        .bytes(to, static_cast<int>(SendMail::kAddressWidth))
        .bytes(name, static_cast<int>(SendMail::kNameWidth))
        .str();
}

SendMail::SendMail(const core::FeatureContext& context, const viewer::Viewer& viewer)
    : sender_(context.sender), host_(context.host), viewer_(viewer) {}

void SendMail::setMailAddress(std::string address) {
    // Listeners hear only a change of state. Replacing one address with another stays silent, and
    // "  " trims to empty and disables.
    const bool was = mailEnabled();
    address_ = trim(address);
    if (was != mailEnabled())
        for (const auto& l : listeners_)
            l(mailEnabled());
}

std::string SendMail::reportName() const {
    return viewer_.request().folderLabel;
}

bool SendMail::addressFits() const {
    return toWindows1252(address_).size() <= kAddressWidth;
}

SendMail::Outcome SendMail::send() {
    if (address_.empty()) return Outcome::NoAddress;
    if (!addressFits()) {
        host_.status("mail: the e-mail address has more than 128 characters: nothing was sent");
        return Outcome::AddressTooLong;
    }
    const std::string orderNr = trim(viewer_.orderNr10());
    if (orderNr.empty()) return Outcome::NoReport;
    const std::string request = mailRequest(orderNr, address_, reportName());
    if (request.empty()) return Outcome::NoReport; // an order number that is no number of 10 digits
    // Without a connection the request is dropped (and a connect attempt starts): say so.
    const bool connected = host_.mainConnected();
    sender_.sendTcpData(request);
    if (!connected) {
        host_.status("mail: no connection to the server: report " + orderNr + " was not sent");
        return Outcome::NotConnected;
    }
    host_.status("mail: report " + orderNr + " asked to be mailed");
    return Outcome::Sent;
}

} // namespace rr::mail
