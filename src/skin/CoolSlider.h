#pragma once
#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

namespace skin {

class Registry;

// The track bar of the skinned windows (volume, balance, equalizer, hue): a
// channel drawn in one of four styles and a small rounded thumb. It holds a
// position in a range, follows the mouse (thumb drag, a page towards a click
// on the channel, repeated while held) and the arrow, page, Home and End keys
// when focused, and tells its owner of every change through OnHScroll (or
// OnVScroll when vertical). The handlers its owner gives it say what a
// change means: the change handler hears every position the user moves it
// to, the release handler hears when the user lets go (and after each key),
// so settings are applied and saved once, at the end of a drag. The slider
// itself never knows which setting it sets.
//
//     m_volume.Create(desktop, {.parent = this, .rect = r, .id = kVolume});
//     m_volume.SetRange(0, 100);
//     m_volume.SetStyle(CCoolSlider::kFlat | CCoolSlider::kTicks);
//     m_volume.SetChangeHandler([this](int v) { m_player.SetVolume(v); });
//     m_volume.SetReleaseHandler([this](int v) { WriteVolume(v); });
class CCoolSlider : public ui::Window {
public:
    // Style flags.
    static constexpr int kTicks = 1;           // tick marks
    static constexpr int kRamp = 2;            // red-yellow-green ramp (with tick marks)
    static constexpr int kSavedBackground = 4; // the owner's background under the slider
    static constexpr int kFlat = 8;            // flat skin colour

    static constexpr gfx::Colour kThumbColour = gfx::Rgb(231, 231, 231);
    static constexpr gfx::Colour kPressedColour = gfx::Rgb(255, 125, 0);
    static constexpr gfx::Colour kThumbFrameColour = gfx::Rgb(0, 255, 0);
    static constexpr gfx::Colour kOutlineColour = gfx::Rgb(0, 0, 0);

    // Why the owner is being told: the classic track bar notification codes.
    enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndTrack };

    // The timer that repeats page steps while the channel is held.
    static constexpr int kPageRepeatTimer = 1;
    static constexpr int kPageRepeatDelayMs = 400;
    static constexpr int kPageRepeatMs = 100;

    explicit CCoolSlider(Registry& registry);
    ~CCoolSlider() override { Destroy(); }

    void SetStyle(int style);
    int Style() const { return m_style; }
    // A vertical slider runs from its minimum at the top to its maximum at the bottom.
    void SetVertical(bool vertical);
    bool IsVertical() const { return m_vertical; }

    // The range; a maximum below the minimum is taken as the minimum. The
    // position is kept inside it.
    void SetRange(int minimum, int maximum);
    int RangeMin() const { return m_min; }
    int RangeMax() const { return m_max; }
    // Sets the position (clamped to the range) without telling the owner or
    // running a handler.
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    // Steps of the keys and channel clicks; at least 1. Until it is set, a
    // page is a fifth of the range, as on every track bar.
    void SetLineSize(int size);
    int LineSize() const { return m_lineSize; }
    void SetPageSize(int size);
    int PageSize() const { return m_pageSize; }
    // Kept for owners that ask; the marks this slider draws are its style's.
    void SetTicFreq(int frequency) { m_ticFreq = frequency; }
    int TicFreq() const { return m_ticFreq; }

    // Style kSavedBackground: where the slider lies in the owner's background,
    // and a copy of that part of it, taken when the owner (re)loads its skin.
    void SetRectangle(const gfx::Rect& rectInOwner) { m_rectangle = rectInOwner; }
    const gfx::Rect& Rectangle() const { return m_rectangle; }
    void CopyBackground(const gfx::Bitmap& ownerBackground);
    const gfx::Bitmap& SavedBackground() const { return m_background; }

    // The thumb in client coordinates.
    gfx::Rect ThumbRect() const;
    bool IsDragging() const { return m_dragging; }
    ScrollCode LastScrollCode() const { return m_lastCode; }

    // Handlers given by the owner; an empty one does nothing.
    using PositionHandler = std::function<void(int position)>;
    // Every position the user moves the thumb to (a drag, a page, a key).
    void SetChangeHandler(PositionHandler handler) { m_onChange = std::move(handler); }
    // The user let go (with the position where it was let go, changed or
    // not), or a key changed the position: a whole change, to be kept.
    void SetReleaseHandler(PositionHandler handler) { m_onRelease = std::move(handler); }
    // The left button went down on the slider.
    void SetPressHandler(std::function<void()> handler) { m_onPress = std::move(handler); }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonUp(gfx::Point p) override;
    void OnCaptureLost() override;
    void OnKeyDown(const ui::KeyEvent& key) override;
    void OnTimer(int id) override;
    void OnSize(gfx::Size) override { Repaint(); }

private:
    struct Axis {
        int length;    // extent along the slider
        int thickness; // extent across it
    };
    Axis ClientAxis() const;
    int ThumbLength() const;
    int ThumbThickness() const;
    int Travel() const;
    int ThumbStartFor(int position) const;
    int PositionForThumbStart(int start) const;
    int Along(gfx::Point p) const { return m_vertical ? p.y : p.x; }

    // Moves to a position and tells the owner when it changed.
    bool Step(int position, ScrollCode code);
    void Notify(ScrollCode code);
    void Released();
    void PageTowards(int along);
    void Repaint();

    void DrawChannel(gfx::Painter& painter) const;
    void DrawTickMarks(gfx::Painter& painter) const;
    void DrawRamp(gfx::Painter& painter) const;
    void DrawGroove(gfx::Painter& painter) const;
    void DrawThumb(gfx::Painter& painter) const;

    Registry& m_registry;
    int m_style = kTicks;
    bool m_vertical = false;
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_lineSize = 1;
    int m_pageSize = 20;
    bool m_pageSizeSet = false; // until set, a page is a fifth of the range
    int m_ticFreq = 1;
    gfx::Rect m_rectangle{};
    gfx::Bitmap m_background;

    bool m_dragging = false;
    int m_grabOffset = 0;
    bool m_paging = false;
    int m_pageTarget = 0;
    ScrollCode m_lastCode = ScrollCode::EndTrack;

    PositionHandler m_onChange;
    PositionHandler m_onRelease;
    std::function<void()> m_onPress;
};

} // namespace skin
