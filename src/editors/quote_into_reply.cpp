#include "editors/compose.h"

namespace tolvan {

void QuoteIntoReply(Node&, const std::string&, bool& hasQuoteBox) { hasQuoteBox = false; }

}  // namespace tolvan
