// The login replies and the master-check answer on any command text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/SessionReplies.h"

// The same bytes go to each reply parser, so any input exercises the login-ok, login-error and
// master-check readers together.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::session;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LoginOkReply ok = parseLoginOk(text);
    // std::abort turns a token longer than 12 or a company number longer than 3 into a crash the
    // fuzzer reports.
    if (ok.token.size() > 12 || ok.companyNr.size() > 3) std::abort();
    const LoginErrorReply err = parseLoginError(text);
    // An error number longer than 3 characters is reported the same way.
    if (err.number.size() > 3) std::abort();
    (void)err.display();
    (void)isMasterAnswerYes(text);
    return 0;
}
