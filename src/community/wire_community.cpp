#include "community/wire_community.h"

namespace tolvan {

void WireCommunity(Node& node) { (void)node; }

}  // namespace tolvan
