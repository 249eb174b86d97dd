// The table through which the simulator answers requests: each service names the command word it
// answers, optionally which of those frames it takes (a sub-word, a layout), and its answer. The
// first service that takes a frame answers it. A new kind of request is one more entry, added by
// the protocol that answers it (see ServerProtocol's constructor).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SimConnection.h"

namespace rr::sim {

class SimServices {
public:
    using Takes = std::function<bool(const SimFrame&)>;
    using Answer = std::function<void(SimConnection&, const SimFrame&)>;

    // Every frame of the command word.
    void add(std::string word, Answer answer) { add(std::move(word), {}, std::move(answer)); }
    // The frames of the command word that `takes` accepts.
    void add(std::string word, Takes takes, Answer answer) {
        services_.push_back({std::move(word), std::move(takes), std::move(answer)});
    }

    // Answers the frame through the first service that takes it; false when none does.
    bool answer(SimConnection& c, const SimFrame& f) const {
        for (const Service& s : services_) {
            if (s.word != f.word || (s.takes && !s.takes(f))) continue;
            s.answer(c, f);
            return true;
        }
        return false;
    }

private:
    struct Service {
        std::string word;
        Takes takes;
        Answer answer;
    };
    std::vector<Service> services_;
};

} // namespace rr::sim
