#include "app/app.h"

namespace bh {
int RunApp(int, char**) { return 0; }
}
