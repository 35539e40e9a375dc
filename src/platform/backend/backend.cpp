/*
 * Finds the running backend through the current engine context.
 */
#include "platform/backend/backend.h"

#include "platform/scene/engine_context.h"

namespace bh {

Backend& Backend::Current() {
    return EngineContext::Current().backend();
}

}  // namespace bh
