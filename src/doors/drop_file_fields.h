#pragma once
// Values derived from the caller and the line that several drop-file layouts share.
#include <string>

#include "doors/drop_files.h"

namespace tolvan {

// The port name in upper case ("COM1"); COM1 for a DOS door, whose program has that port.
std::string DropPortName(const DropFileValues& v);
// The port's number as the files that want a digit give it: "1" for COM1.
std::string DropPortDigit(const DropFileValues& v);
// The speed the program is to use: the locked port's speed when the port is locked, else the
// connect speed.
std::string DropLineSpeed(const DropFileValues& v);

}  // namespace tolvan
