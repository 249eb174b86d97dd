// The invariants the fuzz targets check: a broken one aborts, which the fuzzer reports as a finding.
#pragma once

#include <cstdlib>
#include <string_view>

namespace rr::fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

// `part` is empty or lies inside `whole` (a view never points past what was read).
inline bool within(std::string_view part, std::string_view whole) {
    return part.empty() ||
           (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

} // namespace rr::fuzz
