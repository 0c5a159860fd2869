#pragma once
// The steps around the editors that public messages and mail share: the offer of the
// full-screen editor, the quote of the message being answered and the close of the text.
#include <string>

#include "node/node.h"

namespace tolvan {

enum class ComposeKind { Public, Private };

// Asks whether to use the full-screen editor; on yes asks the title and runs it, and sets
// textComposed (the line editor is then not started).
void OfferFullScreenEditor(Node& node, ComposeKind kind);

// Appends the quote box of `rawText` (the text of the message being answered) to
// composeText; `hasQuoteBox` is cleared.
void QuoteIntoReply(Node& node, const std::string& rawText, bool& hasQuoteBox);

// At save: composeText as other callers may see it (CleanCallerLines), then the base's
// origin line when it wants one.
void CloseComposition(Node& node);

}  // namespace tolvan
