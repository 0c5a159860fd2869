#include "doors/wire_doors.h"

namespace tolvan {

void WireDoors(Node& node) { (void)node; }

}  // namespace tolvan
