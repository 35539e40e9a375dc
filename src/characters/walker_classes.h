#pragma once

namespace bh {

// Registers the walking characters and body interactions of the house; a second call does nothing.
void RegisterWalkerClasses();

}  // namespace bh
