#include "platform/audio/audio_listener.h"

// The listener carries no data of its own: its presence, enabled and live, is what counts.
