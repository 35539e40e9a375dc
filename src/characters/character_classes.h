#pragma once
// Registers the characters' classes: the movement stick, the follow camera and the platform's
// player movement controller they drive. A second call does nothing.

namespace bh {

void RegisterCharacterClasses();

}  // namespace bh
