#pragma once
#include <string>
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "skin/ColorStatic.h"
#include "skin/SkinnedPanel.h"

namespace skin {
class Registry;
}

namespace app {

// The program's message box. With a background it shows that pack picture,
// which carries the message, with an OK and a Cancel button laid over it,
// or, in its OK-only form, no buttons at all: a click anywhere closes it.
// Without a background it shows its text, centred on a gradient.
//
// It runs modally and takes all input while it is open, so nothing else in
// the stack can act until it is answered:
//     app::CMessage box(registry);
//     box.SetBackground("exitconfirm.bmp");
//     if (box.DoModal(desktop) == ui::kIdOk) ...
class CMessage : public skin::CSkinnedPanel {
public:
    explicit CMessage(skin::Registry& registry);
    ~CMessage() override;

    void SetText(std::string text) { m_message = std::move(text); }
    void SetBackground(std::string name) { SetBackgroundName(std::move(name)); }
    void SetOkOnly(bool okOnly = true) { m_okOnly = okOnly; }
    // Above every other window, other programs' included, while it is open.
    void SetTopMost(bool topMost = true) { m_topMost = topMost; }
    // Answers OK by itself after this long (on the desktop's clock) when
    // nobody has answered it; 0, the default, waits for an answer.
    void SetAutoClose(int ms) { m_autoCloseMs = ms; }

    // Makes the box, runs it until it is answered and closes it again.
    // Returns ui::kIdOk or ui::kIdCancel (ui::kModalFailed when the box
    // could not be made). `owner`: the window an OK-only or text box is
    // centred on; the screen when null.
    int DoModal(ui::Desktop& desktop, ui::Window* owner = nullptr);

    // The text form's text as shown: a text longer than the wrap column gets
    // one line feed at its first blank from that column on.
    static std::string WrapText(std::string_view text);

    // For tests and owners: the parts of a running box.
    skin::CSkinButton& OkButton();
    skin::CSkinButton& CancelButton();
    skin::CColorStatic& TextStatic() { return m_textStatic; }
    const gfx::Bitmap& BackgroundPicture() const { return Background(); }

protected:
    void OnCreate() override;
    void OnPaint(gfx::Painter& painter) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnMouseMove(gfx::Point p) override;
    void OnKeyDown(const ui::KeyEvent& key) override;
    void OnTimer(int id) override;

private:
    void CentreOn(const ui::Window* owner);
    void PlaceAboveControlPanel();
    void KeepOnScreen();

    std::string m_message;
    bool m_okOnly = false;
    bool m_topMost = false;
    int m_autoCloseMs = 0;
    skin::CColorStatic m_textStatic;
    ui::Window* m_centreOn = nullptr;
};

// A two-button box with this text or background; returns ui::kIdOk or ui::kIdCancel.
int ShowMessage(ui::Desktop& desktop, skin::Registry& registry, std::string_view text, std::string_view background,
                ui::Window* owner = nullptr);
// An OK-only box that any click closes; returns ui::kIdOk.
int ShowNotice(ui::Desktop& desktop, skin::Registry& registry, std::string_view text, std::string_view background,
               ui::Window* owner = nullptr);

} // namespace app
