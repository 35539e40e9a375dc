// The system's picture decoder compiled into the picture fuzz target, so the fuzzer sees its
// branches and the sanitizers check its reads; the game links the system library instead.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
