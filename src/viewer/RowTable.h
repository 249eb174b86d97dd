// Something kept per row of the loaded report by a feature other than the viewer: the find index
// of a row, the tags of a marked-up line. The table follows the line store: when another report
// is loaded (the store's generation changes) it starts over with default values, sized by the
// store's rows, so that it never answers for a row of an earlier report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/LineStore.h"

namespace rr::viewer {

template <typename T> class RowTable {
public:
    // Brings the table in step with the store; call before reading or writing.
    void sync(const LineStore& store) {
        if (generation_ != store.generation() || values_.size() != store.rowCount()) {
            if (generation_ != store.generation()) values_.clear();
            values_.resize(store.rowCount(), T{});
            generation_ = store.generation();
        }
    }
    std::size_t size() const { return values_.size(); }
    // A row beyond the table reads as the default value.
    const T& at(std::size_t row) const { return row < values_.size() ? values_[row] : empty_; }
    T& operator[](std::size_t row) { return values_[row]; }

private:
    std::vector<T> values_;
    std::uint64_t generation_ = ~std::uint64_t{0};
    T empty_{};
};

} // namespace rr::viewer
