#include "platform/web/idb_sync.h"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

namespace bh {

void IdbSync::Request() {
    // The file system lives on the page's main thread; the page's own code does the writing.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (typeof Module.bhSyncData == "function") Module.bhSyncData();
    });
}

}  // namespace bh
