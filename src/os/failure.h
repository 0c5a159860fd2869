#pragma once
// Failures the platform reports. File and device operations throw std::system_error with
// the errno value; the few failures errno cannot name have their own types.
#include <stdexcept>
#include <string>

namespace tolvan {

// A read that found fewer lines or bytes than the record needs.
struct InputPastEnd : std::runtime_error {
  explicit InputPastEnd(const std::string& what) : std::runtime_error(what) {}
};

// A send to the caller that could not complete in time.
struct DeviceTimeout : std::runtime_error {
  explicit DeviceTimeout(const std::string& what) : std::runtime_error(what) {}
};

// The line is gone (the caller hung up or the connection broke during a send).
struct CarrierLost : std::runtime_error {
  explicit CarrierLost(const std::string& what) : std::runtime_error(what) {}
};

// Throws std::system_error for errno with the given context.
[[noreturn]] void ThrowErrno(const std::string& context);

}  // namespace tolvan
