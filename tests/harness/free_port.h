#pragma once
// A loopback TCP port nobody listens on at the moment.
namespace tolvan::test {

int FreePort();

}  // namespace tolvan::test
