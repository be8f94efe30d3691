#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdaudio/CdAudioDevice.h"
#include "platform/mixer/MasterOutputVolume.h"

namespace cd {

// Titles for a disc, found by whoever identifies discs (CDDB): the album line
// that heads the track list, and one title per track.
struct DiscTitles {
    std::string albumLine;
    std::vector<std::string> trackTitles;
};

// The seam to disc identification: given the table of contents, find the
// titles and answer later, on the UI thread, with nothing when the disc is not
// known. An answer for a disc that has gone since is dropped.
using TitleLookup = std::function<void(const cdaudio::TableOfContents& toc,
                                       std::function<void(std::optional<DiscTitles>)> reply)>;

// The CD player's control of the drive: its operations (play, pause, the track
// steps, random and repeat, the door, mute), its 100 ms poll, the track list
// and the status texts the display shows, all through the command strings of
// the "cdaudio" device. Owned by the CD player window; UI thread only.
class CdControl {
public:
    // What the control changes on its window.
    struct View {
        std::function<void(bool noDisc)> transportTooltips; // insert-disc texts, or the usual ones
        std::function<void(std::string_view)> ejectTooltip;
        std::function<void(std::string_view)> storeSearchTooltip;
        std::function<void()> forgetAlbum; // no cover, store-search button hidden
        std::function<void(int)> volumeSlider;
        std::function<void()> trackListChanged;
        std::function<void(bool)> muteBox;
    };
    struct Options {
        // "cdvolume.dat" in the settings folder.
        std::string volumeFile{"cdvolume.dat"};
        // The random track's draws; by default a generator seeded by the time.
        std::function<int()> draw{};
        // Seconds of the local time, 0..59.
        std::function<int()> localSeconds{};
        // Where the notes for a debugging developer go ("No media in CDRom
        // drive", ...); the program keeps no log, so by default nowhere.
        std::function<void(const std::string&)> debugNote{};
    };

    static constexpr std::string_view kInsertDisc = "Please Insert Music CD";

    CdControl(cdaudio::CdAudioDevice& device, View view, Options options);
    ~CdControl();

    void SetTitleLookup(TitleLookup lookup) { m_lookup = std::move(lookup); }

    // The start-up sequence: the volume, the disc and its track list. 0, or
    // the device's error (the control works on with what it found).
    unsigned StartUp();

    // The operations of the transport buttons and keys.
    void Play();
    void PauseToggle();
    void Stop();
    void Next();
    void Previous();
    void PlayFirst();
    void PlayLast();
    void PlayTrack(int track);
    // Playing the track list's selected entry (the heading only stops).
    void PlaySelected(int index);
    void ToggleDoor();
    void ToggleMute();
    void ToggleRandom();
    void ToggleRepeat();
    // The volume slider moved to p (0..100), or was let go there.
    void VolumeMoved(int position);
    void SaveVolume();

    // The 100 ms poll.
    void Tick();

    // State the window and the display show.
    bool NoDisc() const { return m_noDisc; }
    int TrackCount() const { return m_trackCount; }
    int CurrentTrack() const { return m_currentTrack; }
    bool Paused() const { return m_paused; }
    bool RandomMode() const { return m_randomMode; }
    bool RepeatMode() const { return m_repeatMode; }
    bool Muted() const { return m_muted; }
    bool DoorOpen() const { return m_doorOpen; }
    int Volume() const { return m_volume; }
    int VolumeSliderPosition() const { return m_sliderPosition; }
    const std::string& ModeText() const { return m_modeText; }
    const std::string& PositionText() const { return m_positionText; }
    const std::string& LengthText() const { return m_lengthText; }
    const std::vector<std::string>& TrackList() const { return m_trackList; }
    int SelectedEntry() const { return m_selected; }
    unsigned LastResult() const { return m_lastResult; }
    mixer::MasterOutputVolume& Mixer() { return *m_mixer; }
    // Puts the mixer back to the stored volume and stops: the window is closing.
    void ShutDown();

private:
    unsigned Send(std::string_view command, std::string* answer = nullptr);
    void Note(const char* format, unsigned error = 0);
    void UpdateMode();
    void Select(int entry);
    void SetTrackList(std::vector<std::string> entries);
    void BuildPlainTrackList();
    void LookUpDisc();
    void ForgetTracks();
    int PickRandomTrack();
    void PlayFrom(int track);
    bool RefusedWithoutDisc();
    void PlayAndSelect(int track);
    void SetMixerVolume(int volume);
    int MixerVolume() const;
    bool IsMediaPresent();

    cdaudio::CdAudioDevice& m_device;
    View m_view;
    Options m_options;
    TitleLookup m_lookup;
    std::unique_ptr<mixer::MasterOutputVolume> m_mixer;
    // Lets a late title answer know whether this control and its disc live.
    std::shared_ptr<std::uint64_t> m_discGeneration = std::make_shared<std::uint64_t>(0);

    int m_trackCount = 0;
    int m_currentTrack = 1;
    bool m_paused = false;
    bool m_randomMode = false;
    bool m_randomPlaying = false;
    bool m_repeatMode = false;
    bool m_noDisc = false;
    bool m_discKnown = true;
    bool m_doorOpen = false;
    int m_volume = -1;
    int m_sliderPosition = 25;
    bool m_muted = false;
    unsigned m_lastResult = 0;
    std::string m_modeText;
    std::string m_positionText = "00:00:00:00";
    std::string m_lengthText = "00:00:00";
    int m_shownTrack = -1;
    std::vector<std::string> m_trackList;
    int m_selected = -1;
};

} // namespace cd
