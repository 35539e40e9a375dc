#pragma once
// Registers every class that scene data, widgets and the driver can name.

#include <functional>
#include <vector>

namespace bh {

void RegisterAllClasses();
// Extra classes linked into a build (the test build's probes) add themselves here.
std::vector<std::function<void()>>& ExtraRegistrations();

}  // namespace bh
