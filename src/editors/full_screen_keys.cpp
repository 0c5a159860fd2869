#include "editors/full_screen_keys.h"

#include "console/console.h"
#include "data/message_record.h"

namespace tolvan {

namespace {

constexpr char kCtrlA = 1, kCtrlD = 4, kCtrlL = 12, kCtrlW = 23, kCtrlX = 24;
constexpr size_t kLongestSequence = 16;

EditorKey Page(PageKey key, char ch = 0) {
  return {EditorCommand::PageKey, key, ch};
}

std::optional<PageKey> ArrowFor(char final) {
  switch (final) {
    case 'A':
      return PageKey::Up;
    case 'B':
      return PageKey::Down;
    case 'C':
      return PageKey::Right;
    case 'D':
      return PageKey::Left;
    default:
      return std::nullopt;
  }
}

}  // namespace

EditorKey ClassifyEditorKey(const std::string& key) {
  // Arrows are compared first: a local one is NUL plus a letter, and the length test below would
  // ignore it.
  if (key == keys::kUp) return Page(PageKey::Up);
  if (key == keys::kDown) return Page(PageKey::Down);
  if (key == keys::kLeft) return Page(PageKey::Left);
  if (key == keys::kRight) return Page(PageKey::Right);
  if (key.size() != 1) return {};
  const char c = key[0];
  switch (c) {
    case kCtrlW:
      return Page(PageKey::Up);
    case kCtrlX:
      return Page(PageKey::Down);
    case kCtrlA:
      return Page(PageKey::Left);
    case kCtrlD:
      return Page(PageKey::Right);
    case keys::kBackspace:
      return Page(PageKey::Backspace);
    case keys::kEnter:
      return Page(PageKey::Enter);
    case keys::kEscape:
      return {EditorCommand::Escape};
    case kCtrlL:
      return {EditorCommand::Redraw};
    default:
      break;
  }
  // Unsigned, so that text bytes from 128 up do not turn negative and count as control characters.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32 || byte == 127) return {};
  // The record mark would end the stored text there; a look-alike takes its place.
  return Page(PageKey::Character, c == kRecordEnd ? kRecordEndStandIn : c);
}

SequenceResult ClassifyEscapeSequence(std::string_view after) {
  if (after.empty()) return {};
  if (after[0] != '[' && after[0] != 'O') return {SequenceState::Dropped, std::nullopt};
  // In "[1;5A" the bytes 1 ; 5 are parameters and pass; A, in the range 0x40 to 0x7E, ends the
  // sequence and gives Up. A final byte without an arrow, as in "[H", is Complete with no move.
  for (size_t i = 1; i < after.size(); ++i) {
    const auto byte = static_cast<unsigned char>(after[i]);
    if (byte >= 0x40 && byte <= 0x7E) {
      if (i + 1 != after.size()) return {SequenceState::Dropped, std::nullopt};
      return {SequenceState::Complete, ArrowFor(after[i])};
    }
    if (byte < 0x20 || byte > 0x3F) return {SequenceState::Dropped, std::nullopt};
  }
  // The limit ends a run of parameter bytes that never gets a final byte.
  if (after.size() >= kLongestSequence) return {SequenceState::Dropped, std::nullopt};
  return {};
}

}  // namespace tolvan
