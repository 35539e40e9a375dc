// Starts a program with the moment of its start in BH_LAUNCH_NS (the monotonic clock, read just
// before exec), waits for it, and prints "process_ms X" (start to exit) on standard error.
// Its exit status is the program's.
//
//   launch_clock PROGRAM [ARGS...]

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::uint64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000000000ull + std::uint64_t(t.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_clock PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::uint64_t start = NowNs();
    pid_t child = fork();
    if (child < 0) {
        std::perror("launch_clock: fork");
        return 3;
    }
    if (child == 0) {
        setenv("BH_LAUNCH_NS", std::to_string(NowNs()).c_str(), 1);
        execvp(argv[1], argv + 1);
        std::perror("launch_clock: exec");
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) {
        std::perror("launch_clock: wait");
        return 3;
    }
    std::fprintf(stderr, "process_ms %.3f\n", double(NowNs() - start) / 1e6);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
