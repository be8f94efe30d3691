#include "controls/Message.h"

#include <algorithm>

#include "resources/MessageBoxLayout.h"
#include "skin/Registry.h"

namespace app {

namespace layout = resources::messagebox;

namespace {

bool IsCharacterStart(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

constexpr int kAutoCloseTimer = 1;

} // namespace

CMessage::CMessage(skin::Registry& registry) : CSkinnedPanel(registry, layout::kExitConfirm), m_textStatic(registry)
{
    // Without a background the box shows its text.
    SetBackgroundName({});
}

CMessage::~CMessage() { Destroy(); }

std::string CMessage::WrapText(std::string_view text)
{
    // Counted in characters, not bytes, so a name with accents wraps where
    // the same name without them would.
    std::size_t characters = 0;
    std::size_t breakAt = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsCharacterStart(text[i])) continue;
        if (text[i] == ' ' && characters >= static_cast<std::size_t>(layout::kWrapColumn) &&
            breakAt == std::string_view::npos)
            breakAt = i;
        ++characters;
    }
    std::string out(text);
    if (characters > static_cast<std::size_t>(layout::kWrapColumn) && breakAt != std::string_view::npos)
        out.insert(breakAt, 1, '\n');
    return out;
}

int CMessage::DoModal(ui::Desktop& desktop, ui::Window* owner)
{
    m_centreOn = owner;
    const resources::WindowLayout& form = m_okOnly ? layout::kAlreadyRunning : layout::kExitConfirm;
    SetLayout(form);
    if (!Create(desktop, {.rect = gfx::Rect::FromSize(0, 0, form.size.cx, form.size.cy),
                          .visible = false,
                          .text = "Vantoro",
                          .topMost = m_topMost}))
        return ui::kModalFailed;
    if (m_autoCloseMs > 0) SetTimer(kAutoCloseTimer, m_autoCloseMs);
    // The box must be answered before anything else in the stack acts.
    const int result = desktop.RunModal(*this, ui::ModalMode::Exclusive);
    Destroy();
    return result;
}

void CMessage::OnCreate()
{
    CSkinnedPanel::OnCreate();
    // Unlike the stack's windows, the box shows the plain arrow over its face.
    SetClassCursor(ui::CursorId::Arrow);
    ui::Desktop& desktop = *GetDesktop();
    const resources::ControlLayout* textRow = resources::FindControl(Layout(), layout::kText);
    m_textStatic.Create(desktop, {.parent = this, .rect = textRow ? textRow->rect : gfx::Rect{}, .id = layout::kText,
                                  .visible = false});
    m_textStatic.SetTitle(true);
    // A static takes no clicks: the text form's answer is a click anywhere on
    // the box, the text included, so clicks pass through it to the box.
    m_textStatic.Enable(false);
    // Both buttons exist in every form, so a picture form whose picture is
    // missing still answers clicks where its buttons would be.
    CreateButton(layout::kOk, [this] { EndModal(ui::kIdOk); });
    CreateButton(layout::kCancel, [this] { EndModal(ui::kIdCancel); });

    if (!BackgroundName().empty()) {
        if (!Background().IsNull()) Resize(Background().Dimensions());
        if (m_okOnly)
            CentreOn(m_centreOn);
        else if (m_registry.controlPanel)
            PlaceAboveControlPanel();
        else
            CentreOn(m_centreOn);
    } else {
        OkButton().Hide();
        CancelButton().Hide();
        m_textStatic.SetText(WrapText(m_message));
        m_textStatic.Show();
        CentreOn(m_centreOn);
    }
    KeepOnScreen();
}

void CMessage::CentreOn(const ui::Window* owner)
{
    const gfx::Size size = GetSize();
    gfx::Rect around = owner && owner->IsCreated() ? owner->WindowRect() : gfx::Rect{};
    if (around.IsEmpty()) {
        const gfx::Size screen = GetDesktop()->ScreenSize();
        around = {0, 0, screen.cx, screen.cy};
    }
    SetPosition({around.left + (around.Width() - size.cx) / 2, around.top + (around.Height() - size.cy) / 2});
}

void CMessage::PlaceAboveControlPanel()
{
    const gfx::Point panel = m_registry.controlPanelOrigin;
    const gfx::Size panelSize = m_registry.controlPanelBackgroundSize;
    const gfx::Size size = GetSize();
    SetPosition({panel.x + (panelSize.cx - size.cx) / 2, panel.y - size.cy - layout::kGapAboveControlPanel});
}

void CMessage::KeepOnScreen()
{
    // A box that cannot be seen cannot be answered, and it holds all input.
    const gfx::Size screen = GetDesktop()->ScreenSize();
    const gfx::Rect r = RectInParent();
    const int x = std::max(0, std::min(r.left, screen.cx - r.Width()));
    const int y = std::max(0, std::min(r.top, screen.cy - r.Height()));
    if (x != r.left || y != r.top) SetPosition({x, y});
}

skin::CSkinButton& CMessage::OkButton() { return *Button(layout::kOk); }

skin::CSkinButton& CMessage::CancelButton() { return *Button(layout::kCancel); }

void CMessage::OnPaint(gfx::Painter& painter)
{
    if (!BackgroundName().empty()) return;
    painter.FillColumnGradient(ClientRect(), gfx::Rgb(255, 255, 255), m_registry.panelColour);
}

void CMessage::OnLButtonDown(gfx::Point)
{
    // The text form shows no buttons either, so a click is its answer too:
    // a box that no click could close would hold every window hostage.
    if (m_okOnly || BackgroundName().empty()) EndModal(ui::kIdOk);
}

void CMessage::OnMouseMove(gfx::Point) { UnpushButtons(); }

void CMessage::OnKeyDown(const ui::KeyEvent& key)
{
    // As in any dialog: Enter answers OK, Esc cancels (the application's
    // key filter decides whether Esc gets this far).
    if (key.key == ui::Key::Enter || key.key == ui::Key::NumpadEnter)
        EndModal(ui::kIdOk);
    else if (key.key == ui::Key::Escape)
        EndModal(m_okOnly ? ui::kIdOk : ui::kIdCancel);
}

void CMessage::OnTimer(int id)
{
    if (id == kAutoCloseTimer) EndModal(ui::kIdOk);
}

namespace {

int RunBox(ui::Desktop& desktop, skin::Registry& registry, std::string_view text, std::string_view background,
           ui::Window* owner, bool okOnly)
{
    CMessage box(registry);
    box.SetText(std::string(text));
    box.SetBackground(std::string(background));
    box.SetOkOnly(okOnly);
    return box.DoModal(desktop, owner);
}

} // namespace

int ShowMessage(ui::Desktop& desktop, skin::Registry& registry, std::string_view text, std::string_view background,
                ui::Window* owner)
{
    return RunBox(desktop, registry, text, background, owner, false);
}

int ShowNotice(ui::Desktop& desktop, skin::Registry& registry, std::string_view text, std::string_view background,
               ui::Window* owner)
{
    return RunBox(desktop, registry, text, background, owner, true);
}

} // namespace app
