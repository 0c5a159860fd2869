#pragma once
// The keys of the full-screen editor: what a key from ReadKey means on the page, and the
// cursor keys that terminals send as escape sequences (ESC [ A, ESC O A, ESC [ 1 ; 5 A ...).
#include <optional>
#include <string>
#include <string_view>

#include "editors/full_screen_page.h"

namespace tolvan {

enum class EditorCommand { PageKey, Escape, Redraw, Ignore };

struct EditorKey {
  EditorCommand command = EditorCommand::Ignore;
  PageKey pageKey = PageKey::Character;
  char ch = 0;
};

// A key as ReadKey delivers it: arrows as NUL + scan letter (local) or the control keys,
// Backspace 8, Enter 13, ESC, and text. Control characters never reach the page, and the
// record mark 0xA7 arrives as its stand-in, as in the line editor.
EditorKey ClassifyEditorKey(const std::string& key);

enum class SequenceState { More, Complete, Dropped };

struct SequenceResult {
  SequenceState state = SequenceState::More;
  std::optional<PageKey> move;  // set for a complete cursor key
};

// The bytes that followed an ESC so far: whether the sequence needs more, was a cursor key,
// or was something else (dropped whole).
SequenceResult ClassifyEscapeSequence(std::string_view afterEscape);

}  // namespace tolvan
