#include "mail/wire_mail.h"

namespace tolvan {

void WireMail(Node& node) { (void)node; }

}  // namespace tolvan
