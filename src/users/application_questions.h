#pragma once
// The questions of the new-user application. Asked from the information menu
// (call.fromInfoMenu) each one returns to the menu instead of going on to the next.
#include "node/node.h"

namespace tolvan {

enum class Question {
  RealName,
  Phone,
  ScreenWidth,
  Computer,
  Address,
  CityState,
  ZipCode,
  Occupation,
  BirthDate,
  GotNumber,
  UserNote,
  Password,
  IbmGraphics,
};

// An empty real name leaves the application for the log-on prompt (throws Enter).
void Ask(Node& node, Question question);
// The ten-digit voice number, stored as [ddd]ddd/dddd.
void AskPhone(Node& node);

}  // namespace tolvan
