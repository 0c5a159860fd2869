#pragma once
// A loopback TCP port nobody listens on at the moment, never handed out twice to this process
// nor to another test process running meanwhile.
namespace tolvan::test {

int FreePort();

}  // namespace tolvan::test
