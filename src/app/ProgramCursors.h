#pragma once

namespace ui {
class Desktop;
}
namespace skin {
class Registry;
}

namespace app {

// Registers the program's own cursors with the desktop and records them in
// the registry: the pointer every skinned window shows, and the closed hand
// the bars show while they are pressed.
void RegisterProgramCursors(ui::Desktop& desktop, skin::Registry& registry);

} // namespace app
