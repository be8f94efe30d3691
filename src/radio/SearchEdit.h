#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/Window.h"

namespace radio {

// The radio window's search box. It is never shown: it takes the focus when
// the pointer moves over the radio window, so what the user types then goes
// into it, and the go button searches for that. The cue text it starts with
// goes at a press on it, and when the user starts typing or erasing.
class CSearchEdit : public ui::Window {
public:
    CSearchEdit() = default;
    ~CSearchEdit() override { Destroy(); }

    // At most this many bytes of text; typing beyond it is dropped, always
    // at a character boundary.
    void SetLimit(std::size_t limit) { m_limit = limit; }
    void SetCue(std::string_view cue);
    bool HoldsCue() const;

protected:
    void OnLButtonDown(gfx::Point) override { ClearCue(); }
    void OnRButtonDown(gfx::Point) override { ClearCue(); }
    void OnChar(const std::string& utf8) override;
    void OnKeyDown(const ui::KeyEvent& key) override;
    void OnPaint(gfx::Painter& painter) override;

private:
    void ClearCue();

    std::size_t m_limit = 50;
    std::string m_cue;
};

} // namespace radio
