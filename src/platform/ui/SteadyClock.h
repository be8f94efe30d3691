#pragma once
#include "platform/ui/Clock.h"

namespace ui {

// Real monotonic time, immune to the wall clock being changed.
class SteadyClock final : public Clock {
public:
    Millis Now() const override;
};

} // namespace ui
