/*
 * Runs the CD transport through text commands sent to the audio device. It keeps the track list
 * with its selection, the mode, length and position texts for the display, and the mute, repeat
 * and random states. StartUp must run first: it restores the stored volume to the device's mixer
 * line, closes the door when no disc is found and builds the track list. Tick, called on the
 * panel's timer, follows the drive: track changes, door opening, a disc appearing, repeat and
 * random play. A shared generation counter lets a title lookup that answers late be ignored once
 * the disc has changed or the control is gone.
 */
#include "cd/CdControl.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/base/Ascii.h"
#include "platform/shell/Files.h"

namespace cd {

namespace {

// The stored volume is the slider's position times this, as "cdvolume.dat"
// keeps it.
constexpr int kVolumePerStep = 1000;
// The top of the stored volume range: 100000, slider position 100.
constexpr int kVolumeFullScale = 100 * kVolumePerStep;
// Title lookups with more tracks than this show only the first 100 titles.
constexpr std::size_t kMaxTitledTracks = 100;

std::string Format(const char* format, int value)
{
    // The formats used here hold one number and a short text, which fits easily in 64 characters.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int LocalSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Gives 0..60; this is the second factor in PickRandomTrack.
    return local.tm_sec;
}

} // namespace

CdControl::CdControl(cdaudio::CdAudioDevice& device, View view, Options options)
    : m_device(device), m_view(std::move(view)), m_options(std::move(options))
{
    // The default draw is a minstd_rand seeded from the clock. It is held in a shared_ptr so the
    // std::function stays copyable, and its output is masked to 0..32767.
    if (!m_options.draw) {
        // Seeded by the time, the first draw thrown away.
        auto engine = std::make_shared<std::minstd_rand>(static_cast<unsigned>(std::time(nullptr)));
        (*engine)();
        m_options.draw = [engine] { return static_cast<int>((*engine)() & 0x7FFF); };
    }
    if (!m_options.localSeconds) m_options.localSeconds = &LocalSeconds;
}

// Moves the shared counter away from the generations it has handed out, so a lookup callback that
// still reads it afterwards drops its titles.
CdControl::~CdControl() { *m_discGeneration = ~std::uint64_t{0}; }

unsigned CdControl::Send(std::string_view command, std::string* answer)
{
    std::string scratch;
    // Callers that do not need the answer write into a scratch string. The result is kept in
    // m_lastResult, which Tick checks after a send.
    m_lastResult = m_device.SendString(command, answer ? *answer : scratch);
    return m_lastResult;
}

void CdControl::Note(const char* format, unsigned error)
{
    // Debug notes are optional; the device error is formatted in hex.
    if (!m_options.debugNote) return;
    char text[128];
    std::snprintf(text, sizeof text, format, error);
    m_options.debugNote(text);
}

void CdControl::UpdateMode()
{
    std::string answer;
    Send("status CDAudio mode", &answer);
    // A drive that says "not ready" is shown as "ready".
    m_modeText = answer == "not ready" ? "ready" : answer;
}

void CdControl::Select(int entry)
{
    // Out-of-range entries, such as -1 or a track past the list, are ignored and send no change
    // notice.
    if (entry < 0 || entry >= static_cast<int>(m_trackList.size())) return;
    m_selected = entry;
    if (m_view.trackListChanged) m_view.trackListChanged();
}

void CdControl::SetTrackList(std::vector<std::string> entries)
{
    m_trackList = std::move(entries);
    // A new list starts with no row chosen until Select is called.
    m_selected = -1;
    if (m_view.trackListChanged) m_view.trackListChanged();
}

bool CdControl::IsMediaPresent()
{
    std::string answer;
    return Send("status cdaudio media present", &answer) == 0 && answer == "true";
}

// --- the mixer ----------------------------------------------------------------

// The stored volume runs over 0..100000 (the slider times 1000); the mixer
// control has a range of its own (0..65535 for our CD line). The whole travel
// of the slider is spread over the control's range, so the top third of the
// slider does not fall outside it and do nothing.
void CdControl::SetMixerVolume(int volume)
{
    // With no usable mixer, volume changes are silently dropped. Example: volume 50000 on a
    // 0..65535 control sets 65535 * 50000 / 100000 = 32767.
    if (!m_mixer || !m_mixer->IsUsable()) return;
    const long long lo = m_mixer->GetMinimum(), hi = m_mixer->GetMaximum();
    const long long v = std::clamp(volume, 0, kVolumeFullScale);
    m_mixer->SetLevel(static_cast<std::int32_t>(lo + (hi - lo) * v / kVolumeFullScale));
}

int CdControl::MixerVolume() const
{
    if (!m_mixer || !m_mixer->IsUsable()) return -1;
    const long long lo = m_mixer->GetMinimum(), hi = m_mixer->GetMaximum(), level = m_mixer->GetLevel();
    // Returns -1 for no reading. Otherwise it maps back to 0..100000; a level of 32767 on 0..65535
    // gives 49999, which is slider position 49.
    if (level < 0 || hi <= lo) return -1;
    return static_cast<int>((level - lo) * kVolumeFullScale / (hi - lo));
}

// --- start-up -------------------------------------------------------------------

unsigned CdControl::StartUp()
{
    UpdateMode();
    // The volume: the stored one, else what the line has now.
    m_mixer = std::make_unique<mixer::MasterOutputVolume>(&m_device.Line());
    // Slider position 25 is used only when neither the file nor the mixer yields a volume.
    m_sliderPosition = 25;
    if (m_mixer->IsUsable()) m_mixer->Enable();
    if (auto lines = shell::ReadTextLines(m_options.volumeFile))
        m_volume = shell::ParseInt(lines->empty() ? std::string("0") : lines->front());
    // A negative volume, whether nothing was read or a negative value was stored, falls back to
    // the line's current level; -1 means the mixer gives none.
    if (m_volume < 0) m_volume = MixerVolume();
    // Caps the volume at 100000, so the slider position computed next stays at or below 100.
    m_volume = std::min(m_volume, kVolumeFullScale);
    if (m_volume >= 0) {
        m_sliderPosition = m_volume / kVolumePerStep;
        SetMixerVolume(m_volume);
    }
    // Installs a change callback that ignores every level change and returns 0.
    m_mixer->SetChangeCallback([](std::int32_t, std::int32_t) { return 0; }, 0);
    if (m_view.volumeSlider) m_view.volumeSlider(m_sliderPosition);

    std::string answer;
    if (unsigned e = Send("status cdaudio media present", &answer)) {
        Note("MCI Error %x determining CD media status\n", e);
        return e;
    }
    if (!base::EqualsIgnoringAsciiCase(answer, "true")) {
        Note("No media in CDRom drive\n");
        // With no disc found, the door is closed and the drive waited for, in case a disc was
        // lying in an open tray; then presence is asked again.
        if (unsigned e = Send("Set CDAudio door closed wait")) return e;
        m_doorOpen = false;
        if (m_view.ejectTooltip) m_view.ejectTooltip("Open CD door");
        if (unsigned e = Send("status cdaudio media present", &answer)) {
            Note("MCI Error %x determining CD media status\n", e);
            return e;
        }
        if (!base::EqualsIgnoringAsciiCase(answer, "true")) {
            m_noDisc = true;
            // No disc at all: the list holds only the insert prompt, the transport tips say so,
            // and start-up still counts as a success.
            SetTrackList({std::string(kInsertDisc)});
            Select(0);
            if (m_view.transportTooltips) m_view.transportTooltips(true);
            return 0;
        }
    }
    m_noDisc = false;
    if (unsigned e = Send("status cdaudio number of tracks", &answer)) {
        Note("MCI Error %x determining CD media track count\n", e);
        return e;
    }
    m_trackCount = shell::ParseInt(answer);
    Send("Set CDAudio Time Format tmsf wait");
    Send("status CDAudio length");
    // The time format is set before the lookup so that the lengths it reads come back as
    // track/minute/second/frame.
    LookUpDisc();
    return 0;
}

// The track list for the disc in the drive: plain numbers and lengths at once,
// replaced by titles when the lookup finds the disc.
void CdControl::LookUpDisc()
{
    m_currentTrack = 1;
    std::string answer;
    if (unsigned e = Send("status cdaudio number of tracks", &answer))
        Note("MCI Error %x determining CD media track count\n", e);
    else
        m_trackCount = shell::ParseInt(answer);
    // The plain list is shown at once; titles can only replace it later.
    BuildPlainTrackList();
    // Each disc gets a new generation, so any answer still expected for an earlier disc no longer
    // matches.
    const std::uint64_t generation = ++*m_discGeneration;
    const std::optional<cdaudio::TableOfContents> toc = m_device.Toc();
    if (!m_lookup || !toc) return;
    std::weak_ptr<std::uint64_t> alive = m_discGeneration;
    // The callback may run after this call returns. It uses `this` only after checking the weak
    // pointer, its own generation, that titles came back, and that a disc is still present.
    m_lookup(*toc, [this, alive, generation](std::optional<DiscTitles> titles) {
        const auto current = alive.lock();
        if (!current || *current != generation || !titles || m_noDisc) return;
        std::vector<std::string> entries = {titles->albumLine};
        for (std::size_t i = 0; i < titles->trackTitles.size() && i < kMaxTitledTracks; ++i)
            entries.push_back("Track " + std::to_string(i + 1) + ": " + titles->trackTitles[i]);
        SetTrackList(std::move(entries));
        Select(0);
    });
}

void CdControl::BuildPlainTrackList()
{
    std::vector<std::string> entries;
    // The heading uses the singular for one track: "CD / 1 track", but "CD / 12 tracks".
    entries.push_back(Format(m_trackCount == 1 ? "CD / %d track" : "CD / %d tracks", m_trackCount));
    bool complete = true;
    for (int n = 1; n <= m_trackCount; ++n) {
        std::string length;
        // The list stops at the first track whose length cannot be read. The heading is then left
        // unselected, but the rows read so far remain.
        if (unsigned e = Send("status cdaudio length track " + std::to_string(n), &length)) {
            Note("MCI Error %x determining track length\n", e);
            complete = false;
            break;
        }
        entries.push_back("Track " + std::to_string(n) + " (" + length + ")");
    }
    SetTrackList(std::move(entries));
    if (complete) Select(0);
    // A new disc drops the previous cover and artist until the album lookup shows new ones.
    if (m_view.forgetAlbum) m_view.forgetAlbum();
}

// --- operations ------------------------------------------------------------------

// Every command that starts playing ends a pause: the next press of play or
// pause then acts on what is playing, not on a pause long gone.
void CdControl::PlayFrom(int track)
{
    Send("Play CDAudio from " + std::to_string(track));
    m_paused = false;
}

void CdControl::PlayTrack(int track)
{
    if (RefusedWithoutDisc()) return;
    // A track past the last is played as the last, for example 20 on a 12-track disc plays track
    // 12.
    track = std::min(track, m_trackCount);
    PlayFrom(track);
    m_currentTrack = track;
    UpdateMode();
}

int CdControl::PickRandomTrack()
{
    // PickRandomTrack returns 1..trackCount-1, or 1 on a one-track disc. Example: a draw of 1000
    // at second 7 on 12 tracks gives 7000 % 12 = 4, so track 4; any product divisible by the
    // count, such as at second 0, gives track 1.
    if (m_trackCount <= 0) return 1;
    const long long r = m_options.draw();
    const long long s = m_options.localSeconds();
    const int track = static_cast<int>((r * s) % m_trackCount);
    return track <= 0 ? 1 : track;
}

void CdControl::Play()
{
    if (RefusedWithoutDisc()) return;
    if (m_paused) {
        Send("resume CDAudio");
        m_paused = false;
    } else if (m_randomMode) {
        const int track = PickRandomTrack();
        m_currentTrack = track;
        // Random play covers a single track, ending at the start of the next track, unless the
        // pick is the last track, which plays to the end.
        if (track < m_trackCount)
            Send("Play CDAudio from " + std::to_string(track) + " to " + std::to_string(track + 1));
        else
            Send("Play CDAudio from " + std::to_string(track));
        // Marks random play so that Tick picks another track when this one stops.
        m_randomPlaying = true;
    } else {
        PlayFrom(m_currentTrack);
    }
    UpdateMode();
    Select(m_currentTrack);
}

void CdControl::PauseToggle()
{
    if (RefusedWithoutDisc()) return;
    if (m_paused) {
        Send("resume CDAudio");
        m_paused = false;
    } else {
        Send("Pause CDAudio");
        m_paused = true;
    }
    UpdateMode();
}

void CdControl::Stop()
{
    if (RefusedWithoutDisc()) return;
    Send("Stop CDAudio");
    UpdateMode();
    // Rewinds to the start, so the next play without a chosen track begins at the top of the disc.
    Send("seek CDAudio to start");
    m_positionText = "00:00:00:00";
    m_randomPlaying = false;
    // Stopped is not paused: play starts again instead of resuming nothing.
    m_paused = false;
}

// Without a disc the transport buttons only say how to get one.
bool CdControl::RefusedWithoutDisc()
{
    if (!m_noDisc) return false;
    // Every refusal re-sends the "insert a disc" tips.
    if (m_view.transportTooltips) m_view.transportTooltips(true);
    return true;
}

// Plays `track` and shows it as the one chosen in the list.
void CdControl::PlayAndSelect(int track)
{
    PlayFrom(track);
    m_currentTrack = track;
    UpdateMode();
    Select(track);
}

void CdControl::Next()
{
    if (RefusedWithoutDisc()) return;
    std::string answer;
    Send("Status CDAudio current track", &answer);
    // Wraps around: after the last track comes track 1.
    int n = shell::ParseInt(answer) + 1;
    if (n > m_trackCount) n = 1;
    PlayAndSelect(n);
}

void CdControl::Previous()
{
    if (RefusedWithoutDisc()) return;
    std::string answer;
    Send("Status CDAudio current track", &answer);
    const int a = shell::ParseInt(answer);
    // From track 1, or when the answer does not parse to a track (0), Previous goes to the last
    // track.
    const int n = (a == 1 || a == 0) ? m_trackCount : a - 1;
    PlayAndSelect(n);
}

void CdControl::PlayFirst()
{
    if (RefusedWithoutDisc()) return;
    PlayAndSelect(1);
}

void CdControl::PlayLast()
{
    if (RefusedWithoutDisc()) return;
    PlayAndSelect(m_trackCount);
}

void CdControl::PlaySelected(int index)
{
    // Stops first, so choosing the heading row (index 0) or choosing without a disc leaves the
    // drive stopped.
    Stop();
    if (m_noDisc || index == 0) return;
    m_selected = index;
    PlayFrom(index);
    m_currentTrack = index;
    UpdateMode();
}

void CdControl::ToggleMute()
{
    if (RefusedWithoutDisc()) return;
    m_muted = !m_muted;
    if (m_muted) {
        // The current mixer level is saved before it is zeroed, so that unmuting can restore it.
        m_volume = MixerVolume();
        SetMixerVolume(0);
        m_sliderPosition = 0;
    } else {
        SetMixerVolume(m_volume);
        // If no level was known (-1), the slider shows 0.
        m_sliderPosition = std::max(0, m_volume) / kVolumePerStep;
    }
    if (m_view.volumeSlider) m_view.volumeSlider(m_sliderPosition);
    if (m_view.muteBox) m_view.muteBox(m_muted);
}

void CdControl::ToggleRandom()
{
    if (RefusedWithoutDisc()) return;
    // Leaving random mode also stops Tick from starting further random tracks.
    if (m_randomMode) m_randomPlaying = false;
    m_randomMode = !m_randomMode;
}

void CdControl::ToggleRepeat()
{
    if (RefusedWithoutDisc()) return;
    m_repeatMode = !m_repeatMode;
}

void CdControl::VolumeMoved(int position)
{
    // Example: a slider position of 37 stores 37000 and sets the mixer to match.
    position = std::clamp(position, 0, 100);
    m_sliderPosition = position;
    // Moving the slider up while muted unmutes, as a click on the box would.
    if (position > 0 && m_muted && !m_noDisc) {
        m_muted = false;
        if (m_view.muteBox) m_view.muteBox(false);
    }
    m_volume = position * kVolumePerStep;
    SetMixerVolume(m_volume);
}

void CdControl::SaveVolume()
{
    // Stores the slider position times 1000, the form StartUp reads back.
    shell::WriteTextLines(m_options.volumeFile, {std::to_string(m_sliderPosition * kVolumePerStep)});
}

void CdControl::ToggleDoor()
{
    // With no disc, the door is taken to be open and is closed first. If a disc is present after
    // closing, it is looked up. Otherwise the door is opened again below.
    if (!IsMediaPresent()) {
        m_discKnown = true;
        m_noDisc = false;
        if (Send("Set CDAudio door closed") == 0) {
            m_doorOpen = false;
            if (m_view.ejectTooltip) m_view.ejectTooltip("Open CD door");
        }
        UpdateMode();
        if (IsMediaPresent()) {
            m_noDisc = false;
            if (m_view.transportTooltips) m_view.transportTooltips(false);
            Send("Set CDAudio Time Format tmsf wait");
            LookUpDisc();
            return;
        }
    }
    if (Send("Set CDAudio door open") == 0) {
        if (m_view.ejectTooltip) m_view.ejectTooltip("Close CD door");
        m_doorOpen = true;
        ForgetTracks();
    }
    UpdateMode();
}

// The disc left the drive: its tracks, titles and cover are no longer offered,
// and a lookup still under way for it is not shown when it answers.
void CdControl::ForgetTracks()
{
    ++*m_discGeneration;
    // The list is replaced only if it is not already the lone insert prompt, so repeated door
    // openings send no extra change notices.
    if (m_trackList.size() != 1 || m_trackList.front() != kInsertDisc) {
        SetTrackList({std::string(kInsertDisc)});
        Select(0);
    }
    if (m_view.forgetAlbum) m_view.forgetAlbum();
}

// --- the poll -------------------------------------------------------------------

void CdControl::Tick()
{
    if (m_noDisc) {
        // Without a disc the readout is fixed, and the drive is not asked anything.
        m_lengthText = "00:00:00";
        m_positionText = "00:00:00:00";
        m_modeText = "insert CD";
        m_currentTrack = 0;
        return;
    }
    std::string answer;
    Send("Status CDAudio current track", &answer);
    int t = shell::ParseInt(answer);
    // A missing or out-of-range answer counts as track 1.
    if (t < 1 || t > m_trackCount) t = 1;
    m_currentTrack = t;
    if (t != m_shownTrack) {
        Select(t);
        m_shownTrack = t;
        // Picks the store-search tip by the track number, checking the divisors in the order 5, 3,
        // 2: track 15 gets the first text, 6 the second, 4 the third and 7 the last.
        const char* tip = t % 5 == 0   ? "Click here to get similar CD products"
                          : t % 3 == 0 ? "Click here to find similar CD products"
                          : t % 2 == 0 ? "Click here to find other CD products from same artist"
                                       : "Click here to find artist's other CDs";
        if (m_view.storeSearchTooltip) m_view.storeSearchTooltip(tip);
    }
    if (m_repeatMode) {
        Send("status CDAudio mode", &answer);
        // Repeat restarts from track 1 only once the last track has finished and the drive has
        // stopped.
        if (answer == "stopped" && m_currentTrack == m_trackCount) {
            m_currentTrack = 1;
            PlayFrom(1);
            UpdateMode();
            Select(1);
        }
    }
    Send("status CDAudio length track " + std::to_string(m_currentTrack), &answer);
    // The length is kept only when the command succeeded, so an error leaves the previous text
    // shown.
    if (m_lastResult == 0) m_lengthText = answer;
    Send("Set CDAudio Time Format tmsf wait");
    std::string mode;
    Send("status CDAudio mode", &mode);
    if (mode == "open") {
        // Opened by the drive's own button as much as by ours.
        if (m_discKnown) ForgetTracks();
        m_discKnown = false;
    }
    // A stopped drive after an opening means a disc was closed in, possibly by the drive's own
    // button, so it is looked up.
    if (mode == "stopped" && !m_discKnown) {
        LookUpDisc();
        m_discKnown = true;
    }
    UpdateMode();
    if (mode == "playing") {
        if (Send("status CDAudio position", &answer) == 0) m_positionText = answer;
    } else if (mode == "stopped" && m_randomPlaying && !m_paused) {
        Play();
    }
}

void CdControl::ShutDown()
{
    // Puts the stored volume back on the line, undoing a mute's zero level, before stopping the
    // disc.
    if (m_volume >= 0) SetMixerVolume(m_volume);
    if (!m_noDisc) Stop();
}

} // namespace cd
