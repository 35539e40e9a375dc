#pragma once
// Registers the gameplay core's classes: the level controller, the HUD buttons, the progress
// defaults and the HUD counters and clocks, and gives the services the core's cash account for
// rewards. A second call does nothing.

namespace bh {

void RegisterCoreClasses();

}  // namespace bh
