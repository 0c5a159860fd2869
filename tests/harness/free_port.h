#pragma once
// Loopback TCP ports nobody listens on at the moment.
#include <vector>

namespace tolvan::test {

int FreePort();
// `count` such ports, all different.
std::vector<int> FreePorts(int count);

}  // namespace tolvan::test
