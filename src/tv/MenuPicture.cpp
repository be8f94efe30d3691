/*
 * Runs the delayed show on one timer, which is killed before every show, so each wait ends in a
 * single showing and leaves no timer behind.
 */
#include "tv/MenuPicture.h"

namespace tv {

void CMenuPicture::ShowAfter(int delayMs)
{
    if (!IsCreated()) return;
    if (delayMs <= 0) {
        KillTimer(kDelayTimer);
        Show(0);
        return;
    }
    SetTimer(kDelayTimer, delayMs);
}

void CMenuPicture::HidePicture()
{
    KillTimer(kDelayTimer);
    Hide();
}

void CMenuPicture::OnTimer(int id)
{
    // Timers with other ids belong to the base popup.
    if (id != kDelayTimer) {
        skin::CPopupPicture::OnTimer(id);
        return;
    }
    KillTimer(kDelayTimer);
    Show(0);
}

} // namespace tv
