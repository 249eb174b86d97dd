// The features of the client in the order of the composition root. The core tells them the
// lifecycle events in this order.
#pragma once

#include <memory>
#include <vector>

#include "core/Feature.h"

namespace rr::core {

class FeatureList {
public:
    template <typename T> T& add(std::unique_ptr<T> feature) {
        T& ref = *feature;
        features_.push_back(std::move(feature));
        return ref;
    }
    // The feature of that class, or nullptr when this front end does not run it.
    template <typename T> T* find() const {
        for (const auto& f : features_)
            if (auto* t = dynamic_cast<T*>(f.get())) return t;
        return nullptr;
    }
    template <typename Fn> void each(Fn&& fn) const {
        for (const auto& f : features_)
            fn(*f);
    }
    bool empty() const { return features_.empty(); }

private:
    std::vector<std::unique_ptr<Feature>> features_;
};

} // namespace rr::core
