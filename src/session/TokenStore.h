// Where the session token lives between runs. The token is a credential: implementations keep it
// readable only by the same user on the same machine, and nothing here ever logs or shows it.
#pragma once

#include <string>
#include <string_view>

namespace rr {

class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The token of the instance (1..5); when that instance holds none, the one stored for all
    // instances. Any other instance number reads only the one for all instances. Empty when none.
    virtual std::string readToken(int instance) = 0;
    // Stores the token once for all instances and once for the instance.
    virtual void writeToken(std::string_view token, int instance) = 0;
    // Forgets every stored token.
    virtual void clear() = 0;
};

// "general" for all instances, "instance-01" .. "instance-05" for one instance.
std::string tokenSlotName(int instance);

} // namespace rr
