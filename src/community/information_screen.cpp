/*
 * Prints the three-line banner with the board's phone number, prompts for a key, then shows the
 * INFO screen and pauses before returning to the caller.
 */
#include "community/information_screen.h"

#include "io/display.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

void InformationScreen(Node& node) {
  LineEnd(node);
  PrintCoded(node, "|7[|6Tolvan! Bulletin Board System, Version 1.3|7]");
  PrintCoded(node, "|7[|6Written By The Tolvan Team, (C) 2026|7]");
  PrintCoded(node, "|7[|6Support Line: " + node.identity().bbsPhone + "|7]");
  LineEnd(node);
  KeyPrompt(node, "|5Press A Key For System Description...");
  ShowScreen(node, "INFO");
  PausePrompt(node);
}

}  // namespace tolvan
