#pragma once
// Marks the ear of the scene (usually on the main camera). The audio system counts the live ones;
// switching a listener off is how a scene hands hearing to another camera.

#include "../scene/component.h"

namespace bh {

class AudioListener : public Component {};

}  // namespace bh
