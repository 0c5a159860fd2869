/*
 * Both steps just clear their flag and leave the text being composed untouched.
 */
#include "editors/compose.h"

namespace tolvan {

void OfferFullScreenEditor(Node& node, ComposeKind) { node.call.messages.textComposed = false; }

void QuoteIntoReply(Node&, const std::string&, bool& hasQuoteBox) { hasQuoteBox = false; }

}  // namespace tolvan
