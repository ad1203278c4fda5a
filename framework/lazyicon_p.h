#pragma once
// Internal: a lazy icon engine that tells whether its icon has been made, for tests.

#include "lazyicon.h"

namespace framework::detail {

class InspectableLazyIconEngine : public LazyIconEngine {
public:
    using LazyIconEngine::LazyIconEngine;

    // Whether the icon has been made.
    bool isMade() const { return state_->made; }
};

}  // namespace framework::detail
