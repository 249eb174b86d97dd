/*
 * Reads the server's login replies by fixed 1-based positions. Texts are trimmed, and the user id,
 * company name and error text are converted from the server character set; the company and error
 * numbers stay raw.
 */
#include "session/SessionReplies.h"

#include "common/Charset.h"
#include "net/CommandText.h"

namespace rr::session {

using net::FieldReader;

LoginOkReply parseLoginOk(std::string_view commandText) {
    const FieldReader r(commandText);
    LoginOkReply reply;
    reply.word = r.field(1, 10);
    reply.userId = convertCharset(r.field(11, 16), "WIN");
    reply.token = r.field(27, 12);
    reply.companyNr = std::string(r.raw(39, 3));
    reply.companyName = convertCharset(r.field(42, 30), "WIN");
    reply.updateProgramVersion = r.field(78, 13);
    // A size of 41 reaches the company number's last position; the company name after it may still
    // be empty.
    reply.complete = commandText.size() >= 41;
    return reply;
}

LoginErrorReply parseLoginError(std::string_view commandText) {
    const FieldReader r(commandText);
    LoginErrorReply reply;
    reply.word = r.field(1, 10);
    reply.number = std::string(r.raw(11, 3));
    reply.text = convertCharset(r.fieldFrom(14), "WIN");
    return reply;
}

bool isMasterAnswerYes(std::string_view commandText) {
    return FieldReader(commandText).raw(21, 3) == "YES";
}

} // namespace rr::session
