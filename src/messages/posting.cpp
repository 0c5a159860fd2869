/*
 * Asks for an addressee, runs an editor on the composition in node.call.messages and hands the
 * result to StorePublicMessage.
 */
#include "messages/posting.h"

#include "data/message_record.h"
#include "editors/compose.h"
#include "editors/line_editor.h"
#include "io/output.h"
#include "messages/message_store.h"

namespace tolvan {

void PostCommand(Node& node) {
  MessageState& m = node.call.messages;
  LineEnd(node);
  node.call.inputWordCaps = true;
  AskField(node, "[Msg To Who? <All>]", std::string(19, '_'));
  m.composeTo = CleanHeaderField(node.call.lineBuffer);
  if (m.composeTo.empty()) m.composeTo = "Everyone";
  m.composeText.clear();
  PostMessage(node);
}

void PostMessage(Node& node) {
  MessageState& m = node.call.messages;
  m.textComposed = false;
  m.composeAborted = false;
  if (node.call.ansi && !node.call.tvx) OfferFullScreenEditor(node, ComposeKind::Public);
  // Runs when the full-screen editor was not offered or left textComposed false; the flag is reset
  // above so that an earlier post cannot decide this.
  if (!m.textComposed) LineEditor(node);
  StorePublicMessage(node);
}

}  // namespace tolvan
