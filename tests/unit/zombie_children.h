#pragma once
// Counting the ended, unreaped children of a process from /proc, for tests that the game reaps
// every program it starts.

#include <sys/types.h>

namespace bh::test {

// The children of `parent` that have ended and not been waited for.
int ZombieChildren(pid_t parent);

}  // namespace bh::test
