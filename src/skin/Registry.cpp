/*
 * Applies a pending hue or volume only when it differs from the current one, returning whether it
 * did.
 */
#include "skin/Registry.h"

namespace skin {

bool Registry::CommitPendingHue()
{
    if (pendingHue == hue) return false;
    hue = pendingHue;
    // The windows are re-skinned with the new hue before it is written.
    Call(hooks.reSkinAll);
    Call(hooks.writeHue, hue);
    return true;
}

bool Registry::CommitPendingVolume()
{
    if (pendingVolume == volume) return false;
    volume = pendingVolume;
    Call(hooks.writeVolume, volume);
    return true;
}

} // namespace skin
