#pragma once
#include "platform/ui/Window.h"

namespace skin {

class Registry;

// The set-cursor answer every skinned window gives for its children. Over a
// skin button, any other button or a slider: the hand cursor, and the tooltip
// another skin button showed last is hidden; a skin button also becomes
// hovered and shows its own tooltip. Returns true when it decided; over
// anything else it returns false and the owner goes on as it would:
//     bool OnSetCursor(ui::Window& over) override
//     {
//         return skin::HandleSkinSetCursor(over, m_registry) || ui::Window::OnSetCursor(over);
//     }
bool HandleSkinSetCursor(ui::Window& over, Registry& registry);

} // namespace skin
