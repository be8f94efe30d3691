/*
 * Answers the set-cursor question for skinned windows: skin buttons, plain buttons and cool
 * sliders take the hand cursor, and skin buttons also take the hover flag and show their tooltip.
 */
#include "skin/SkinCursor.h"

#include "platform/ui/Button.h"
#include "platform/ui/Desktop.h"
#include "skin/CoolSlider.h"
#include "skin/Registry.h"
#include "skin/SkinButton.h"

namespace skin {

bool HandleSkinSetCursor(ui::Window& over, Registry& registry)
{
    auto* skinButton = dynamic_cast<CSkinButton*>(&over);
    const bool takesHand = skinButton || dynamic_cast<ui::Button*>(&over) || dynamic_cast<CCoolSlider*>(&over);
    // Returning false leaves the cursor to the caller's default handling.
    if (!takesHand || !over.GetDesktop()) return false;
    over.GetDesktop()->SetCursor(registry.handCursor);
    if (skinButton) skinButton->SetHover(true);
    // Hides the last shown tooltip when the pointer has moved to another window, so only one stays
    // up.
    if (auto* previous = dynamic_cast<CSkinButton*>(registry.currentTooltipButton.Get()); previous && previous != &over)
        previous->HideTooltip();
    if (skinButton) skinButton->ShowTooltip();
    return true;
}

} // namespace skin
