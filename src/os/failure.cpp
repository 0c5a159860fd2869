/*
 * Turns errno into an exception; call it before errno changes.
 */
#include "os/failure.h"

#include <cerrno>
#include <system_error>

namespace tolvan {

void ThrowErrno(const std::string& context) {
  throw std::system_error(errno, std::generic_category(), context);
}

}  // namespace tolvan
