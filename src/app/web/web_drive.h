#pragma once
// The automation driver's door for the page's own scripts (the browser tests): the commands that
// act at once (press, tap, teleport, set, store, expect, print ...) run between two of the
// browser's frames, and widgets can be found on the page so that real taps reach them. The
// browser runs the frames itself, so commands that wait for frames are refused.

#include <string>

namespace bh {

class WebDrive {
  public:
    // Runs the commands; the driver's exit status (its reasons go to the console).
    static int Run(const std::string& script);
    // Where the centre of a widget is on the page, in CSS pixels from the top left: by object
    // path, or, for "Class.Operation", the one widget whose click is bound to it. False when
    // none (or several) qualify.
    static bool WidgetPoint(const std::string& what, float* x, float* y);
};

}  // namespace bh
