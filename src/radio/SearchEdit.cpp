#include "radio/SearchEdit.h"

namespace radio {

void CSearchEdit::SetCue(std::string_view cue)
{
    m_cue = cue;
    SetText(m_cue);
}

bool CSearchEdit::HoldsCue() const { return !m_cue.empty() && Text() == m_cue; }

void CSearchEdit::ClearCue()
{
    if (HoldsCue()) SetText({});
}

void CSearchEdit::OnChar(const std::string& utf8)
{
    // What is typed replaces the cue rather than running on from it.
    std::string text = HoldsCue() ? std::string() : Text();
    for (const char c : utf8) {
        // Control characters (a tab, a line feed from a paste) have no place in a query.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return;
    }
    if (text.size() + utf8.size() > m_limit) return;
    text += utf8;
    SetText(std::move(text));
    Invalidate();
}

void CSearchEdit::OnKeyDown(const ui::KeyEvent& key)
{
    if (key.key != ui::Key::Backspace || Text().empty()) return;
    if (HoldsCue()) {
        SetText({});
        return;
    }
    std::string text = Text();
    // One whole character: continuation bytes go with the byte that starts them.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
    SetText(std::move(text));
    Invalidate();
}

void CSearchEdit::OnPaint(gfx::Painter& painter) { painter.FillRect(ClientRect(), gfx::Rgb(255, 255, 255)); }

} // namespace radio
