// What the home page shows of the messages: the blocks of the message box (read through
// Messages::board) and the envelope image of the header. The feature pushes every change.
#pragma once

#include <cstddef>

namespace rr::messages {

class MessagesView {
public:
    virtual ~MessagesView() = default;
    virtual void blocksCleared() = 0;
    virtual void blockAdded(std::size_t block) = 0;
    virtual void blockChanged(std::size_t block) = 0; // lines appended, maybe higher
    virtual void setMessageImageVisible(bool visible) = 0;
};

} // namespace rr::messages
