#pragma once
// The fuzz targets by name: the same entry functions serve the fuzzers and the replay of the
// saved inputs in every test run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bh::fuzz {

class FuzzTargets {
  public:
    using Entry = void (*)(const std::uint8_t* data, std::size_t size);
    struct Target {
        const char* name;
        Entry entry;
    };
    static const std::vector<Target>& All();
    static Entry Find(const std::string& name);  // nullptr for an unknown name
};

}  // namespace bh::fuzz
