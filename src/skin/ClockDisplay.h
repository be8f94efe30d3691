#pragma once
#include <array>
#include <ctime>
#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

namespace skin {

class Registry;

// What the CD player tells the display: the track numbers and its status texts
// (length "mm:ss:ff", position "tt:mm:ss:ff", the mode word).
struct CdReadout {
    int track = 0;
    int trackCount = 0;
    std::string length = "00:00:00";
    std::string position = "00:00:00:00";
    std::string mode{};
};

// The CD player's liquid-crystal display: a pane picture with the time and
// date, the track and track count, the track's length and the play position
// drawn on it as digits cut from a glyph strip. The digits are computed once a
// second on a timer of the UI thread, the thread that paints them, so a digit
// is never drawn from a text half rewritten. Each repaint first lets the CD
// player draw its album cover.
class CClockDisplay : public ui::Window {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kPeriodMilliseconds = 1000;
    // A digit that cannot be drawn (its text had no digit there).
    static constexpr int kNoDigit = -1;

    explicit CClockDisplay(Registry& registry);
    ~CClockDisplay() override;

    void SetReadoutSource(std::function<CdReadout()> source) { m_readout = std::move(source); }
    // Where the wall-clock time comes from; the local time by default.
    void SetLocalTimeSource(std::function<std::tm()> source) { m_localTime = std::move(source); }
    void SetCoverPainter(std::function<void()> painter) { m_coverPainter = std::move(painter); }

    // Loads the pictures at the current hue, takes the pane's size and starts
    // the one-second timer. 0 on success; 1 when a picture is missing (then
    // nothing is held, nothing is drawn and no timer runs). Called again after
    // every skin change; the timer runs on as before.
    int Start(int dateOrder);
    bool IsRunning() const { return HasTimer(kTimerId); }

    void ComputeDigits();
    // Glyph indices in the order of resources::clockdisplay::kAllDigits, tens
    // then units of each pair.
    const std::array<int, 28>& Digits() const { return m_digits; }
    const std::array<int, 12>& ModeLetters() const { return m_modeLetters; }

protected:
    void OnTimer(int id) override;
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override;

private:
    void Release();

    Registry& m_registry;
    std::function<CdReadout()> m_readout;
    std::function<std::tm()> m_localTime;
    std::function<void()> m_coverPainter;
    int m_dateOrder = 0;
    gfx::Bitmap m_pane;
    gfx::Bitmap m_smallDigits;
    gfx::Bitmap m_bigDigits;
    gfx::Bitmap m_alphabet;
    gfx::Colour m_glyphKey{};
    gfx::Bitmap m_frame;
    std::array<int, 28> m_digits{};
    std::array<int, 12> m_modeLetters{};
};

} // namespace skin
