#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cd/CdCheckBox.h"
#include "cd/CdControl.h"
#include "platform/cdaudio/CdAudioDevice.h"
#include "skin/ClockDisplay.h"
#include "skin/SkinnedPanel.h"

namespace skin {
class PendingSetting;
}

namespace cd {

// The CD player panel of the stereo page: transport buttons, the mute, repeat
// and random boxes, the volume slider, the LCD display and the album cover over
// its skin picture, the track list behind the album-tracks button's menu, and
// the 100 ms poll of the drive. It owns the drive (the device named in the
// settings, or an image) and its control.
class CCDPlayer : public skin::CSkinnedPanel {
public:
    struct Setup {
        // The drive or disc image.
        std::string device{"/dev/cdrom"};
        // The maker's CD player page and the store search address the artist
        // is added to; empty: the button opens nothing.
        std::string cdPlayerPage{};
        std::string storeSearch{};
        // The program that opens those pages; empty: the desktop's own.
        std::string browser{};
        // "cdvolume.dat" in the settings folder.
        std::string volumeFile{"cdvolume.dat"};
        // Engine audio output; empty for the usual one.
        std::string audioOutput{};
        // Finds the disc's titles; none: the plain track list stays.
        TitleLookup titleLookup{};
    };

    CCDPlayer(skin::Registry& registry, skin::PendingSetting& hue, Setup setup);
    ~CCDPlayer() override;

    // The operations the keys, the menu and the buttons reach.
    CdControl& Control() { return *m_control; }
    void PlayTrack(int track);
    // The track list: entry 0 the heading or album line, entry n track n.
    const std::vector<std::string>& TrackList() const;

    // The album lookup found a cover (and the artist for the store search).
    void ShowAlbum(gfx::Bitmap cover, std::string artist);
    // The start-up result: 0, or the device's error.
    unsigned StartResult() const { return m_startResult; }

    skin::CClockDisplay& Display() { return m_display; }
    CCdCheckBox& MuteBox() { return m_mute; }
    CCdCheckBox& RepeatBox() { return m_repeat; }
    CCdCheckBox& RandomBox() { return m_random; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(gfx::Painter& painter) override;
    void OnTimer(int id) override;
    void OnLButtonDown(gfx::Point) override;
    void OnMouseMove(gfx::Point) override;
    void OnBackgroundLoaded() override;
    void OnReskin() override;

private:
    void SetTransportTooltips(bool noDisc);
    void SetTooltip(int id, std::string_view text);
    void OpenStoreSearch();
    skin::CdReadout Readout() const;

    skin::PendingSetting& m_hue;
    Setup m_setup;
    std::unique_ptr<cdaudio::CdAudioDevice> m_device;
    std::unique_ptr<CdControl> m_control;
    skin::CClockDisplay m_display;
    CCdCheckBox m_mute;
    CCdCheckBox m_repeat;
    CCdCheckBox m_random;
    std::vector<std::unique_ptr<ui::Window>> m_plainControls;
    gfx::Bitmap m_defaultCover;
    gfx::Bitmap m_albumCover;
    std::string m_artist;
    unsigned m_startResult = 0;
};

} // namespace cd
