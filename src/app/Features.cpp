#include "app/Features.h"

#include <memory>

#include "app/ClientCore.h"
#include "browse/FolderTrees.h"
#include "browse/ReportLists.h"

namespace rr::app {

void addFeatures(core::FeatureList& features, const CompositionInputs& in) {
    const core::FeatureContext& ctx = in.context;
    auto& session = features.add(std::make_unique<browse::Session>(ctx, in.tokens, in.session));
    // The features that follow read the session through browse::SessionState.
    if (in.front == Front::Windows) { // the headless client browses nothing
        auto& lists = features.add(std::make_unique<browse::ReportLists>(ctx, session));
        features.add(std::make_unique<browse::FolderTrees>(ctx, session, lists));
    }
}

} // namespace rr::app
