/*
 * Appends records until kCapacity is reached; a full table refuses more.
 */
#include "browse/FolderTable.h"

#include <utility>

namespace rr::browse {

bool FolderTable::append(FolderRecord&& record) {
    if (full()) return false;
    records_.push_back(std::move(record));
    return true;
}

} // namespace rr::browse
