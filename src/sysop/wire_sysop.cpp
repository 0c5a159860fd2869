#include "sysop/wire_sysop.h"

namespace tolvan {

void WireSysop(Node& node) { (void)node; }

}  // namespace tolvan
