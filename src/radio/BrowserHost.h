#pragma once
#include <string>

#include "platform/gfx/Geometry.h"

namespace radio {

// Where the radio window shows web pages. The radio window decides where the
// panel goes and what it shows; the host owns whatever draws the page.
class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    // Shows the panel at `panel` (screen coordinates) and loads `address`.
    // False when no page can be shown at all.
    virtual bool Open(const std::string& address, gfx::Rect panel) = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
};

} // namespace radio
