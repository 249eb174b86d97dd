#include "app/Features.h"

#include <memory>

#include "app/ClientCore.h"
#include "sheet/Spreadsheet.h"

namespace rr::app {

void addFeatures(core::FeatureList& features, const CompositionInputs& in) {
    const core::FeatureContext& ctx = in.context;
    auto& session = features.add(std::make_unique<browse::Session>(ctx, in.tokens, in.session));
    (void)session; // the features that follow read the session through browse::SessionState
    if (in.front == Front::Windows) features.add(std::make_unique<sheet::Spreadsheet>(ctx));
}

} // namespace rr::app
