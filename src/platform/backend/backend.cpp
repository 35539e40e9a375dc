#include "platform/backend/backend.h"

#include "platform/headless/headless_backend.h"

namespace bh {
namespace {

Backend* g_current = nullptr;

}  // namespace

Backend& Backend::Current() {
    // Code run without a game around it (unit tests, tools) gets the backend that draws nothing
    // and launches nothing.
    static HeadlessBackend fallback;
    return g_current ? *g_current : fallback;
}

void Backend::SetCurrent(Backend* backend) {
    g_current = backend;
}

}  // namespace bh
