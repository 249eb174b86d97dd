// What the self-update shows: the progress image of a running download.
#pragma once

namespace rr::update {

class UpdateView {
public:
    virtual ~UpdateView() = default;
    // done of total (parts or bytes) received; shows the image when it is hidden.
    virtual void showProgress(long long done, long long total) = 0;
    virtual void hideProgress() = 0;
};

} // namespace rr::update
