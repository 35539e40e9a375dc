#pragma once
// The UI widgets: canvases and rectangles, images, texts, buttons, toggles, scroll views, the
// focus ring, key shortcuts, pointer events and the UI's pointer path, the screen fader, clocks.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../ui/analog_clock.h"
#include "../../ui/canvas.h"
#include "../../ui/clock_digit_group.h"
#include "../../ui/digital_clock.h"
#include "../../ui/key_shortcut.h"
#include "../../ui/pointer_event.h"
#include "../../ui/rect_transform.h"
#include "../../ui/screen_fader.h"
#include "../../ui/scroll_view.h"
#include "../../ui/ui_button.h"
#include "../../ui/ui_focus.h"
#include "../../ui/ui_image.h"
#include "../../ui/ui_system.h"
#include "../../ui/ui_text.h"
#include "../../ui/ui_toggle.h"
