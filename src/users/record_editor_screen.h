#pragma once
// What the two full-screen record editors (the caller's own and the sysop's) share: the box,
// the choice prompt and the editing of one field in place.
#include <string_view>

#include "node/node.h"
#include "users/user_fields.h"

namespace tolvan {

// Clears the screen and draws the box with `title` (18 characters) in its top edge, its
// sides down to `lastRow`.
void DrawRecordEditorFrame(Node& node, std::string_view title, int lastRow);

// The [Choice] prompt on `row`; the key typed, or '\0' for a longer key sequence.
char ChooseRecordField(Node& node, int row);

// The shown value is edited in place; an emptied line keeps the old value. False when the
// typed value was refused (a level that is no whole number from 1 to 99): the old one stays.
bool EditRecordField(Node& node, const UserField& f);

// A new password is typed blind into an empty line; an empty entry keeps the old one.
// SaveUser stores the hash.
void EditRecordPassword(Node& node, const UserField& f);

}  // namespace tolvan
