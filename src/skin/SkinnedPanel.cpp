/*
 * Implements the base shared by the skinned panels. The constructor stores the registry, the
 * layout table and the background name. OnCreate sets the class cursor and caption, applies a
 * translucency stored before creation, drops controls left from an earlier creation and loads the
 * tinted background. Buttons and sliders are built from layout rows, owned in two vectors and
 * found again by id with a linear search. Reskin loads the background before handing it to every
 * slider, because each slider copies whatever picture the panel holds at that moment.
 */
#include "skin/SkinnedPanel.h"

#include "pack/InterfacePack.h"
#include "resources/SkinColours.h"
#include "skin/Registry.h"
#include "skin/SkinCursor.h"

namespace skin {

CSkinnedPanel::CSkinnedPanel(Registry& registry, const resources::WindowLayout& layout)
    : m_registry(registry), m_layout(&layout), m_backgroundName(layout.background)
{
}

// Destroy runs in the body, before the members are destroyed, so the owned buttons and sliders
// still exist while the window goes.
CSkinnedPanel::~CSkinnedPanel() { Destroy(); }

void CSkinnedPanel::SetAlpha(std::uint8_t alpha)
{
    m_alpha = alpha;
    // Before creation there is no window to apply it to, so the value is only kept, and OnCreate
    // applies it.
    if (IsCreated()) ui::Window::SetAlpha(alpha);
}

void CSkinnedPanel::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    // Empty unless SetAlpha was called, in which case the window keeps the platform's default
    // translucency.
    if (m_alpha) ui::Window::SetAlpha(*m_alpha);
    // A panel made again (a box shown a second time) makes its controls anew.
    m_buttons.clear();
    m_sliders.clear();
    LoadBackground();
}

void CSkinnedPanel::LoadBackground()
{
    // An empty name clears the picture, so OnEraseBackground falls back to the plain erase and
    // OnBackgroundLoaded is not called.
    if (m_backgroundName.empty()) {
        m_background = {};
        return;
    }
    m_background = LoadTintedBackground(m_backgroundName, m_registry.packIndex, m_registry.hue);
    OnBackgroundLoaded();
}

void CSkinnedPanel::Reskin()
{
    LoadBackground();
    // Each slider holds its own copy of the backdrop, so it needs the new picture here. Buttons
    // are not touched.
    for (auto& slider : m_sliders) slider->CopyBackground(m_background);
    OnReskin();
    Invalidate();
}

bool CSkinnedPanel::OnEraseBackground(gfx::Painter& painter)
{
    // Returning true tells the window the erase is done. Key-coloured pixels are left unpainted.
    if (m_background.IsNull()) return ui::Window::OnEraseBackground(painter);
    painter.TransparentBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0,
                           m_background.Width(), m_background.Height(), resources::kSkinKeyColour);
    return true;
}

bool CSkinnedPanel::OnSetCursor(ui::Window& over)
{
    return HandleSkinSetCursor(over, m_registry) || ui::Window::OnSetCursor(over);
}

void CSkinnedPanel::CreateButtons(std::initializer_list<ButtonAction> actions)
{
    // Rows are taken in table order. For each row the last action with a matching id wins, and a
    // row with no action gets an empty function.
    for (const resources::ControlLayout& row : m_layout->controls) {
        if (row.kind != resources::ControlKind::SkinButton) continue;
        std::function<void()> onClick;
        for (const ButtonAction& action : actions)
            if (action.id == row.id) onClick = action.onClick;
        CreateButton(row.id, std::move(onClick));
    }
}

CSkinButton* CSkinnedPanel::CreateButton(int id, std::function<void()> onClick)
{
    const resources::ControlLayout* row = resources::FindControl(*m_layout, id);
    // With no matching row or no desktop, nothing is made or stored and null is returned.
    if (!row || !GetDesktop()) return nullptr;
    auto button = std::make_unique<CSkinButton>(m_registry);
    button->CreateFromLayout(*GetDesktop(), *this, *row);
    if (onClick) button->SetClickHandler(std::move(onClick));
    m_buttons.push_back(std::move(button));
    return m_buttons.back().get();
}

CCoolSlider& CSkinnedPanel::CreateSlider(int id, SliderRange range, ui::Window* parent)
{
    const resources::ControlLayout* row = resources::FindControl(*m_layout, id);
    // A missing row gives an empty rectangle, but the slider is still configured and stored, so a
    // reference can always be returned.
    const gfx::Rect rect = row ? row->rect : gfx::Rect{};
    auto slider = std::make_unique<CCoolSlider>(m_registry);
    // The panel becomes the owner only when the slider sits in another parent. Without a desktop
    // the slider is configured but never created.
    if (GetDesktop())
        slider->Create(*GetDesktop(), {.parent = parent ? parent : this,
                                       .rect = rect,
                                       .id = id,
                                       .owner = parent && parent != this ? this : nullptr});
    slider->SetStyle(CCoolSlider::kSavedBackground);
    slider->SetRange(range.minimum, range.maximum);
    slider->SetTicFreq(range.ticFrequency);
    slider->SetRectangle(rect);
    slider->CopyBackground(m_background);
    m_sliders.push_back(std::move(slider));
    return *m_sliders.back();
}

CSkinButton* CSkinnedPanel::Button(int id)
{
    for (auto& button : m_buttons)
        if (button->Id() == id) return button.get();
    return nullptr;
}

CCoolSlider* CSkinnedPanel::Slider(int id)
{
    for (auto& slider : m_sliders)
        if (slider->Id() == id) return slider.get();
    return nullptr;
}

void CSkinnedPanel::ReloadButtonPictures()
{
    // The buttons paint nothing, but their pictures give them their size.
    for (auto& button : m_buttons) {
        // The position is read before the picture loads and set again after it, so only the size
        // follows the new picture.
        const resources::ControlLayout* row = resources::FindControl(*m_layout, button->Id());
        if (!row) continue;
        const gfx::Point at = button->ImagePosition();
        button->LoadSkinBitmap(row->picture, CSkinButton::kTinted);
        button->SetPosition(at.x, at.y);
    }
}

void CSkinnedPanel::UnpushButtons()
{
    for (auto& button : m_buttons) button->SetPushed(false);
}

} // namespace skin
