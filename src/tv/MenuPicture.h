#pragma once
#include "skin/PopupPicture.h"

namespace tv {

// The picture popup beside the channel menu. It comes up a while after it
// is asked for, unless it is asked for again or hidden first, and then stays
// until it is hidden.
class CMenuPicture : public skin::CPopupPicture {
public:
    static constexpr int kDelayTimer = 19847;

    explicit CMenuPicture(skin::Registry& registry) : skin::CPopupPicture(registry) {}
    ~CMenuPicture() override { Destroy(); }

    // Shows the popup after `delayMs`, at once with 0. A show still waiting
    // is replaced by this one.
    void ShowAfter(int delayMs);
    // Hides the popup and drops a show still waiting.
    void HidePicture();
    bool IsPending() const { return HasTimer(kDelayTimer); }

protected:
    void OnTimer(int id) override;
};

} // namespace tv
