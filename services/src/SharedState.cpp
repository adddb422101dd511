#include "services/SharedState.h"

#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "services/Sprachen.h"

namespace services {

SharedState::SharedState() = default;

// objSpra and the counter cursor go first: they belong to databases of the
// engine.
SharedState::~SharedState() {
    idAllocator.counter.reset();
    objSpra_.reset();
}

engine::Engine& SharedState::engine(const rt::Regional& regional) {
    if (!engine_) engine_ = std::make_unique<engine::Engine>(regional);
    return *engine_;
}

Sprachen& SharedState::objSpra() {
    if (!objSpra_) objSpra_ = std::make_unique<Sprachen>();
    return *objSpra_;
}

} // namespace services
