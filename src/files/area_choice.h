#pragma once
// Entering the file section, counting the current area's files and choosing an area.
#include "node/node.h"

namespace tolvan {

// Area 1 becomes current; back to the main menu when there are no areas.
void EnterFileSection(Node& node);
// Counts into currentArea.fileCountText with the spinner. A missing list is created empty
// and the file menu prompt follows at once (Enter{FileMenu}).
void CountAreaFiles(Node& node);
// The area table and the "Area #[?]: " prompt (key A).
void ChangeArea(Node& node);
// The next open area up or down (keys "]" and "[").
void AreaUp(Node& node);
void AreaDown(Node& node);

}  // namespace tolvan
