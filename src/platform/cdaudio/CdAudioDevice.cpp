/*
 * Plays audio CDs from a drive or a cue/bin image and answers both MCI-style command strings and a
 * numeric command interface. SendString splits a command into lowercased words, and Execute
 * dispatches on the verb to DoStatus, DoSet, DoPlay and DoSeek. Those handlers convert between
 * sector numbers and text or packed times through ParseTime, FormatPosition, FormatLength and
 * PackMsf. Refresh keeps m_toc in step with the medium, polling a real drive no more often than
 * its throttles allow; ForgetDisc drops the disc and stops playback. Playback runs on an mpv
 * handle created at the first play, and Pump drains its events so that m_state and m_position
 * catch up before any answer. The string interface uses one shared time format, while each id from
 * Open keeps its own.
 */
#include "platform/cdaudio/CdAudioDevice.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <mpv/client.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/Ascii.h"

namespace cdaudio {
namespace {

// Sectors per second of CD audio; one minute is 4500 sectors.
constexpr int kFramesPerSecond = 75;
constexpr int kFramesPerMinute = 60 * kFramesPerSecond;
// The MSF time of the program area's first sector.
constexpr int kLeadIn = 2 * kFramesPerSecond;
// ReadToc rejects a disc reporting more tracks than this.
constexpr int kMaxTracks = 99;
// A drive without a disc is asked again at most this often; asking costs an
// open of the drive.
constexpr long long kDriveCheckMilliseconds = 1000;
// A drive with a disc is asked about its tray and a changed disc at most this often.
constexpr long long kDiscCheckMilliseconds = 250;

// Lowercases the command and splits it on spaces and tabs, dropping empty runs. For example, "Play
// CDAudio  from 3 WAIT" gives {"play", "cdaudio", "from", "3"}. A "wait" or "notify" is dropped
// wherever it stands.
std::vector<std::string> Words(std::string_view command)
{
    std::vector<std::string> words;
    std::string lowered = base::AsciiLowered(command);
    std::size_t i = 0;
    while (i < lowered.size()) {
        while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < lowered.size() && lowered[j] != ' ' && lowered[j] != '\t') ++j;
        if (j > i) words.push_back(lowered.substr(i, j - i));
        i = j;
    }
    // Every command finishes before it returns, so "wait" changes nothing, and
    // there is no window to notify.
    std::erase_if(words, [](const std::string& w) { return w == "wait" || w == "notify"; });
    return words;
}

// True only when the words from `at` to the end equal the phrase exactly, so a trailing extra word
// fails. For example, {"status","cdaudio","mode"} matches {"mode"} at 2 because 3 == 2 + 1.
bool Matches(const std::vector<std::string>& words, std::size_t at, std::initializer_list<const char*> phrase)
{
    if (words.size() != at + phrase.size()) return false;
    std::size_t i = at;
    for (const char* w : phrase)
        if (words[i++] != w) return false;
    return true;
}

// Formats a sector count as minutes:seconds:frames, with negatives clamped to 0. For example, 4650
// gives 4650/4500 = 1, (4650/75) % 60 = 2 and 4650 % 75 = 0, so "01:02:00". Minutes are not capped
// and may take three digits.
std::string Msf(int frames)
{
    frames = std::max(0, frames);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / kFramesPerMinute,
                  (frames / kFramesPerSecond) % 60, frames % kFramesPerSecond);
    return text;
}

// Accepts only unsigned decimal digits, at most 12 of them, so the value stays below 10^12 and
// cannot overflow. An empty text fails, which is how ParseTime rejects "3:" or "::". On failure
// `value` may hold a partial result.
bool ParseNumber(const std::string& text, long long& value)
{
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (!base::IsAsciiDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// A steady clock, so the poll throttles in Refresh are unaffected by changes to the wall clock.
long long NowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Decides drive versus image: a path that is a block device counts as a drive, whatever its
// extension.
bool IsBlockDevice(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

// Compares case-insensitively by lowering only the tail of `text`, so `tail` must already be
// lowercase.
bool EndsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && base::AsciiLowered(text.substr(text.size() - tail.size())) == tail;
}

// The program keeps no log: libcdio's notes on unreadable images and absent
// drives would land on the terminal.
void QuietLog(cdio_log_level_t, const char*) {}

// Only regular files count; a directory named "x.cue" does not.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Returns the last track whose start is at or before the sector, which relies on ascending starts.
// For example, with starts {0, 15000, 30000}, sector 20000 gives 2. Sectors before track 1 map to
// 1, and sectors past the lead-out map to the last track.
int TableOfContents::TrackAt(int sector) const
{
    int track = 0;
    for (int i = 0; i < TrackCount(); ++i)
        if (trackStarts[static_cast<std::size_t>(i)] <= sector) track = i + 1;
    return TrackCount() > 0 ? std::max(track, 1) : 0;
}

// Example: with starts {0, 15000} and lead-out 40000, track 1 is 15000 sectors long and track 2 is
// 40000 - 15000 - 1 = 24999. Out-of-range tracks give 0.
int TableOfContents::TrackLength(int track) const
{
    if (track < 1 || track > TrackCount()) return 0;
    const int start = trackStarts[static_cast<std::size_t>(track - 1)];
    if (track == TrackCount()) return std::max(0, leadOut - start - 1);
    return trackStarts[static_cast<std::size_t>(track)] - start;
}

// Minutes are capped at 255 to fit their byte. For example, 4650 sectors gives minute 1, second 2
// and frame 0, which packs to 0x000201.
std::uint32_t PackMsf(int sectors)
{
    sectors = std::max(0, sectors);
    const auto minute = static_cast<std::uint32_t>(std::min(255, sectors / kFramesPerMinute));
    const auto second = static_cast<std::uint32_t>((sectors / kFramesPerSecond) % 60);
    const auto frame = static_cast<std::uint32_t>(sectors % kFramesPerSecond);
    return minute | (second << 8) | (frame << 16);
}

// Reverses PackMsf for minutes up to 255; bits 24 and above are ignored.
int UnpackMsf(std::uint32_t packed)
{
    return static_cast<int>(packed & 0xFF) * kFramesPerMinute + static_cast<int>((packed >> 8) & 0xFF) * kFramesPerSecond +
           static_cast<int>((packed >> 16) & 0xFF);
}

// The media engine that plays the disc's sectors. Events are taken on the UI
// thread whenever the device is asked anything, so nothing runs behind the
// caller's back.
struct CdAudioDevice::Engine {
    // Owned by Engine and torn down in its destructor.
    mpv_handle* handle = nullptr;
    // The playlist entry id returned by our last loadfile; -1 means no playback of ours is
    // pending. Pump ignores end events of any other entry.
    std::int64_t entry = -1;
    // The engine's position belongs to what we asked for only once our entry
    // has started and the engine has restarted playback at its start; before
    // that it may still be the last file's.
    bool entryStarted = false;
    // Set by Pump on a playback restart after our entry started; until then CurrentSector reports
    // m_position instead of the engine's time.
    bool positionValid = false;

    ~Engine()
    {
        if (handle) mpv_terminate_destroy(handle);
    }
};

// A drive's table of contents is read lazily by Refresh; only an image is read here, since its
// tray starts closed.
CdAudioDevice::CdAudioDevice(Options options) : m_options(std::move(options))
{
    // The handler is libcdio's process-wide one, so it silences libcdio for the whole program.
    cdio_log_set_handler(&QuietLog);
    m_path = m_options.device.empty() ? std::string("/dev/cdrom") : m_options.device;
    // The image test is by extension only, for paths that are not block devices.
    m_image = !IsBlockDevice(m_path) && (EndsWith(m_path, ".cue") || EndsWith(m_path, ".bin"));
    if (m_image && EndsWith(m_path, ".bin")) {
        // The engine and libcdio both read an image through its cue sheet.
        const std::string cue = m_path.substr(0, m_path.size() - 4) + ".cue";
        // Without a matching cue sheet the ".bin" path is kept as given.
        if (FileExists(cue)) m_path = cue;
    }
    // The listener captures `this`, so the destructor must remove it before the object goes away.
    m_lineToken = m_line.AddListener([this](std::uint32_t) { ApplyLine(); });
    if (m_image) ReadToc();
}

CdAudioDevice::~CdAudioDevice()
{
    // Removed first so that a mixer change during teardown cannot reach ApplyLine on a
    // half-destroyed device.
    m_line.RemoveListener(m_lineToken);
    m_engine.reset();
}

// On any failure m_toc stays empty and false is returned. A table is kept only with 1 to 99
// tracks, starts that are non-negative and strictly ascending, and a lead-out past the last start
// and under 100 minutes (450000 sectors).
bool CdAudioDevice::ReadToc()
{
    m_toc.reset();
    if (m_image && !EndsWith(m_path, ".cue") && !EndsWith(m_path, ".bin")) return false;
    // An image file that has disappeared reads as no medium.
    if (m_image && !FileExists(m_path)) return false;
    // An image is opened by its own driver; its eject is never asked for
    // (libcdio frees the image twice there), the tray is ours.
    CdIo_t* cdio = m_image ? cdio_open(m_path.c_str(), DRIVER_BINCUE) : cdio_open(m_path.c_str(), DRIVER_DEVICE);
    if (!cdio) return false;
    TableOfContents toc;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    bool ok = first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK && count >= 1 && count <= kMaxTracks;
    for (track_t t = first; ok && t < first + count; ++t) {
        const lsn_t start = cdio_get_track_lsn(cdio, t);
        // TrackAt and TrackLength depend on these starts ascending strictly.
        ok = start != CDIO_INVALID_LSN && start >= 0 && (toc.trackStarts.empty() || start > toc.trackStarts.back());
        if (!ok) break;
        toc.trackStarts.push_back(start);
        toc.audio.push_back(cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO);
    }
    if (ok) {
        const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
        ok = leadOut != CDIO_INVALID_LSN && leadOut > toc.trackStarts.back() && leadOut < 100 * kFramesPerMinute;
        toc.leadOut = leadOut;
    }
    cdio_destroy(cdio);
    if (!ok) return false;
    m_toc = std::move(toc);
    // A newly read disc puts the position at the start of its first track.
    m_position = m_toc->trackStarts.front();
    return true;
}

// Playback is stopped before the table is dropped, because Pump and CurrentSector read m_toc.
void CdAudioDevice::ForgetDisc()
{
    StopPlayback();
    m_toc.reset();
    m_position = 0;
}

// What is in the drive now. An image changes only with our own tray; a drive
// is asked about its tray and, without a disc known, whether one came.
bool CdAudioDevice::Refresh()
{
    // Pump comes first so that an engine end event has updated m_state and m_position before the
    // caller answers anything.
    Pump();
    // An image changes only through OpenDoor and CloseDoor, so there is nothing to poll.
    if (m_image) return m_toc.has_value();
    const long long now = NowMilliseconds();
    // With a disc known, the drive is asked at most every 250 ms; inside that window the disc is
    // assumed still present.
    if (m_toc) {
        // A poll asks several questions in a row; the drive is asked once for all of them.
        if (m_lastDriveCheck >= 0 && now - m_lastDriveCheck < kDiscCheckMilliseconds) return true;
        m_lastDriveCheck = now;
        CdIo_t* cdio = cdio_open(m_path.c_str(), DRIVER_DEVICE);
        // A tray status of 1 is taken to mean open.
        const bool open = cdio && mmc_get_tray_status(cdio) == 1;
        const bool changed = cdio && cdio_get_media_changed(cdio) == 1;
        if (cdio) cdio_destroy(cdio);
        // If the drive cannot be opened, its tray is open or its media changed, the disc is
        // dropped.
        if (!cdio || open || changed) {
            m_trayOpen = open;
            ForgetDisc();
        }
        // Without a change, this returns true while the disc is kept and false after it was
        // dropped for an open tray or an unopenable drive.
        if (!changed) return m_toc.has_value();
        // After a media change the throttle is reset, so the code below rereads the new disc at
        // once.
        m_lastDriveCheck = -1;
    }
    // Without a disc, a new read is tried at most once a second; in between the last result
    // stands.
    if (m_lastDriveCheck >= 0 && now - m_lastDriveCheck < kDriveCheckMilliseconds) return m_toc.has_value();
    m_lastDriveCheck = now;
    if (ReadToc()) {
        m_trayOpen = false;
        return true;
    }
    // On a failed read the drive is opened once more only to learn its tray state, so "status
    // mode" can tell "open" from "not ready".
    CdIo_t* cdio = cdio_open(m_path.c_str(), DRIVER_DEVICE);
    m_trayOpen = cdio && mmc_get_tray_status(cdio) == 1;
    if (cdio) cdio_destroy(cdio);
    return false;
}

// Returns a copy, taken after a refresh.
std::optional<TableOfContents> CdAudioDevice::Toc()
{
    Refresh();
    return m_toc;
}

// The answer is cleared first, so every error return leaves it empty.
unsigned CdAudioDevice::SendString(std::string_view command, std::string& answer)
{
    answer.clear();
    const std::vector<std::string> words = Words(command);
    // Also reached when the command held only "wait" and "notify".
    if (words.empty()) return mcierr::kMissingCommandString;
    return Execute(words, answer);
}

// The verb is checked before the device name, so an unknown verb reports kUnrecognizedCommand even
// without "cdaudio". Only the exact name "cdaudio" is accepted.
unsigned CdAudioDevice::Execute(const std::vector<std::string>& words, std::string& answer)
{
    const std::string& verb = words[0];
    static constexpr const char* kVerbs[] = {"open", "close", "status", "set", "play", "pause", "resume", "stop", "seek"};
    if (std::none_of(std::begin(kVerbs), std::end(kVerbs), [&](const char* v) { return verb == v; }))
        return mcierr::kUnrecognizedCommand;
    if (words.size() < 2) return mcierr::kInvalidDeviceName;
    if (words[1] != "cdaudio") return mcierr::kInvalidDeviceName;

    // Accepts only "shareable" as an extra word and answers "1"; unlike Open, no instance is
    // recorded.
    if (verb == "open") {
        for (std::size_t i = 2; i < words.size(); ++i)
            if (words[i] != "shareable") return mcierr::kUnrecognizedKeyword;
        answer = "1";
        return 0;
    }
    // Closing through strings changes no state.
    if (verb == "close") return words.size() == 2 ? 0 : mcierr::kUnrecognizedKeyword;
    if (verb == "status") return DoStatus(words, answer);
    if (verb == "set") return DoSet(words);
    if (verb == "play") return DoPlay(words);
    if (verb == "seek") return DoSeek(words);
    // Pause, resume and stop take no arguments after the device name.
    if (words.size() != 2) return mcierr::kUnrecognizedKeyword;

    Refresh();
    if (!m_toc) return mcierr::kDeviceNotReady;
    if (verb == "pause") {
        if (m_state == State::Playing) {
            // The position is captured while still Playing, because once the state is Paused
            // CurrentSector returns only m_position.
            m_position = CurrentSector();
            // Without an engine, pausing and resuming change only m_state.
            if (m_engine) mpv_set_property_string(m_engine->handle, "pause", "yes");
            m_state = State::Paused;
        }
        return 0;
    }
    if (verb == "resume") {
        if (m_state == State::Paused) {
            if (m_engine) mpv_set_property_string(m_engine->handle, "pause", "no");
            m_state = State::Playing;
        }
        return 0;
    }
    // stop: the position stays where playback was.
    m_position = CurrentSector();
    StopPlayback();
    return 0;
}

// The item is validated before any table lookup, so a malformed query gets a keyword error without
// touching the drive.
unsigned CdAudioDevice::DoStatus(const std::vector<std::string>& words, std::string& answer)
{
    if (words.size() < 3) return mcierr::kMissingParameter;
    if (Matches(words, 2, {"media", "present"})) {
        answer = Refresh() ? "true" : "false";
        return 0;
    }
    if (Matches(words, 2, {"mode"})) {
        const bool present = Refresh();
        // An open tray outranks "not ready".
        if (m_trayOpen) answer = "open";
        else if (!present) answer = "not ready";
        else answer = m_state == State::Playing ? "playing" : m_state == State::Paused ? "paused" : "stopped";
        return 0;
    }
    if (Matches(words, 2, {"ready"})) {
        answer = Refresh() ? "true" : "false";
        return 0;
    }
    if (Matches(words, 2, {"time", "format"})) {
        // Reports only the string interface's format, not a numeric id's.
        answer = m_stringFormat == TimeFormat::Msf ? "msf" : m_stringFormat == TimeFormat::Tmsf ? "tmsf" : "milliseconds";
        return 0;
    }
    const bool known = Matches(words, 2, {"number", "of", "tracks"}) || Matches(words, 2, {"current", "track"}) ||
                       Matches(words, 2, {"position"}) || Matches(words, 2, {"length"}) ||
                       Matches(words, 2, {"start", "position"}) ||
                       (words.size() == 5 && words[3] == "track" &&
                        (words[2] == "length" || words[2] == "position" || words[2] == "type"));
    // "status cdaudio length track", with its number missing, gives kMissingParameter; every other
    // unknown item gives kUnrecognizedKeyword.
    if (!known) return words.size() >= 4 && words[3] == "track" && words.size() == 4 ? mcierr::kMissingParameter
                                                                                     : mcierr::kUnrecognizedKeyword;
    if (!Refresh()) return mcierr::kDeviceNotReady;
    const TableOfContents& toc = *m_toc;
    if (words[2] == "number") {
        answer = std::to_string(toc.TrackCount());
        return 0;
    }
    if (words[2] == "current") {
        answer = std::to_string(toc.TrackAt(CurrentSector()));
        return 0;
    }
    if (words[2] == "start") {
        // Example in MSF: a first track at sector 0 is reported as "00:02:00" because of the
        // two-second lead-in.
        answer = FormatPosition(toc.trackStarts.front(), m_stringFormat);
        return 0;
    }
    if (words.size() == 3) {
        if (words[2] == "position") answer = FormatPosition(CurrentSector(), m_stringFormat);
        else answer = FormatLength(toc.leadOut - toc.trackStarts.front(), m_stringFormat);
        return 0;
    }
    long long track = 0;
    if (!ParseNumber(words[4], track)) return mcierr::kBadInteger;
    // Checked before indexing, since t - 1 indexes the track vectors.
    if (track < 1 || track > toc.TrackCount()) return mcierr::kOutOfRange;
    const int t = static_cast<int>(track);
    if (words[2] == "type") answer = toc.audio[static_cast<std::size_t>(t - 1)] ? "audio" : "other";
    else if (words[2] == "length") answer = FormatLength(toc.TrackLength(t), m_stringFormat);
    else answer = FormatPosition(toc.trackStarts[static_cast<std::size_t>(t - 1)], m_stringFormat);
    return 0;
}

// "ms" is accepted as a synonym for milliseconds; only the string interface's format changes.
unsigned CdAudioDevice::DoSet(const std::vector<std::string>& words)
{
    if (Matches(words, 2, {"door", "open"})) return OpenDoor();
    if (Matches(words, 2, {"door", "closed"})) return CloseDoor();
    if (words.size() == 5 && words[2] == "time" && words[3] == "format") {
        if (words[4] == "msf") m_stringFormat = TimeFormat::Msf;
        else if (words[4] == "tmsf") m_stringFormat = TimeFormat::Tmsf;
        else if (words[4] == "milliseconds" || words[4] == "ms") m_stringFormat = TimeFormat::Milliseconds;
        else return mcierr::kBadTimeFormat;
        return 0;
    }
    // A bare "set cdaudio" lacks a parameter; any other unknown setting is an unrecognized
    // keyword.
    if (words.size() < 3) return mcierr::kMissingParameter;
    return mcierr::kUnrecognizedKeyword;
}

// Takes "from"/"to" pairs in any order; a repeated keyword keeps the last value. Without "from",
// playback starts at the current sector; without "to", it runs to the lead-out.
unsigned CdAudioDevice::DoPlay(const std::vector<std::string>& words)
{
    std::optional<std::string> from, to;
    for (std::size_t i = 2; i < words.size(); i += 2) {
        if (words[i] != "from" && words[i] != "to") return mcierr::kUnrecognizedKeyword;
        if (i + 1 >= words.size()) return mcierr::kMissingParameter;
        (words[i] == "from" ? from : to) = words[i + 1];
    }
    // Keywords are checked before the disc, so a syntax error is reported even with no medium.
    if (!Refresh()) return mcierr::kDeviceNotReady;
    int start = CurrentSector();
    int end = m_toc->leadOut;
    if (from)
        if (unsigned e = ParseTime(*from, m_stringFormat, start)) return e;
    if (to)
        if (unsigned e = ParseTime(*to, m_stringFormat, end)) return e;
    // Play without "from" after stopping at the disc's end (position lead-out minus 1, as left by
    // seek to end or by EOF in Pump) starts over from track 1.
    if (!from && m_state == State::Stopped && start >= m_toc->leadOut - 1) start = m_toc->trackStarts.front();
    // An empty or reversed range is refused. For example, from and to naming the same sector gives
    // kOutOfRange.
    if (start >= end) return mcierr::kOutOfRange;
    return StartPlayback(start, end);
}

// Seeking always stops playback. The target is clamped to the last sector, because ParseTime
// accepts the lead-out itself.
unsigned CdAudioDevice::DoSeek(const std::vector<std::string>& words)
{
    if (words.size() != 4 || words[2] != "to") return words.size() < 4 ? mcierr::kMissingParameter : mcierr::kUnrecognizedKeyword;
    if (!Refresh()) return mcierr::kDeviceNotReady;
    int target = 0;
    if (words[3] == "start") target = m_toc->trackStarts.front();
    else if (words[3] == "end") target = m_toc->leadOut - 1;
    else if (unsigned e = ParseTime(words[3], m_stringFormat, target)) return e;
    StopPlayback();
    m_position = std::min(target, m_toc->leadOut - 1);
    return 0;
}

// A time in the given format: colon form ("3", "3:01:20", "12:30:00") or a
// packed number; the sector it names must lie on the disc.
unsigned CdAudioDevice::ParseTime(const std::string& text, TimeFormat format, int& sector)
{
    const TableOfContents& toc = *m_toc;
    // Splits on colons: "3:01:20" gives {3, 1, 20}. Up to four fields are allowed, and an empty
    // field fails through ParseNumber.
    std::vector<long long> fields;
    std::size_t at = 0;
    while (true) {
        const std::size_t colon = text.find(':', at);
        long long value = 0;
        if (!ParseNumber(text.substr(at, colon == std::string::npos ? std::string::npos : colon - at), value))
            return mcierr::kBadInteger;
        fields.push_back(value);
        if (colon == std::string::npos) break;
        at = colon + 1;
        if (fields.size() >= 4) return mcierr::kBadInteger;
    }
    long long result = 0;
    if (format == TimeFormat::Milliseconds) {
        if (fields.size() != 1) return mcierr::kBadInteger;
        // Milliseconds count from the first track's start and truncate. For example, 2000 ms gives
        // 150 sectors later, and 10 ms gives 0.
        result = toc.trackStarts.front() + fields[0] * kFramesPerSecond / 1000;
    } else {
        // One number without colons is packed, low byte first.
        if (fields.size() == 1 && fields[0] > 255) {
            // Example: 66051 (0x010203) unpacks to {3, 2, 1, 0}. In TMSF that is track 3, minute
            // 2, second 1; MSF keeps {3, 2, 1}, minute 3, second 2, frame 1. A lone number up to
            // 255 is a minute or a track instead.
            const long long packed = fields[0];
            fields = {packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, (packed >> 24) & 0xFF};
            if (format == TimeFormat::Msf) fields.resize(3);
        }
        // Missing trailing fields are zero, so TMSF "3" names the start of track 3.
        fields.resize(format == TimeFormat::Tmsf ? 4 : 3, 0);
        // Seconds sit at index 1 in MSF and 2 in TMSF, and frames are always last; minutes are not
        // bounded here but by the disc check below.
        if (fields[format == TimeFormat::Tmsf ? 2 : 1] > 59 || fields.back() >= kFramesPerSecond)
            return mcierr::kOutOfRange;
        if (format == TimeFormat::Tmsf) {
            if (fields[0] < 1 || fields[0] > toc.TrackCount()) return mcierr::kOutOfRange;
            // TMSF times are offsets into the named track.
            result = toc.trackStarts[static_cast<std::size_t>(fields[0] - 1)] + fields[1] * kFramesPerMinute +
                     fields[2] * kFramesPerSecond + fields[3];
        } else {
            // MSF is absolute disc time, so the two-second lead-in comes off. For example,
            // "00:02:00" gives 150 - 150 = sector 0.
            result = fields[0] * kFramesPerMinute + fields[1] * kFramesPerSecond + fields[2] - kLeadIn;
        }
    }
    // The end of the disc may be named as where playing stops.
    if (result < toc.trackStarts.front() || result > toc.leadOut) return mcierr::kOutOfRange;
    sector = static_cast<int>(result);
    return 0;
}

// Example with starts {0, 15000}: sector 15075 is "04:23:00" in MSF and "02:00:01:00" in TMSF,
// where the track offset is 75 sectors.
std::string CdAudioDevice::FormatPosition(int sector, TimeFormat format)
{
    const TableOfContents& toc = *m_toc;
    if (format == TimeFormat::Milliseconds)
        return std::to_string(static_cast<long long>(sector - toc.trackStarts.front()) * 1000 / kFramesPerSecond);
    if (format == TimeFormat::Msf) return Msf(sector + kLeadIn);
    const int track = toc.TrackAt(sector);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:", track);
    // TrackAt is at least 1 here because ReadToc never keeps an empty table.
    return text + Msf(sector - toc.trackStarts[static_cast<std::size_t>(track - 1)]);
}

std::string CdAudioDevice::FormatLength(int sectors, TimeFormat format) const
{
    if (format == TimeFormat::Milliseconds) return std::to_string(static_cast<long long>(sectors) * 1000 / kFramesPerSecond);
    // Lengths are minutes, seconds and frames in the track formats alike.
    return Msf(sectors);
}

// For an image, only the emulated tray opens. A drive's disc is forgotten even when the eject
// fails and kHardware is returned.
unsigned CdAudioDevice::OpenDoor()
{
    StopPlayback();
    if (m_image) {
        m_trayOpen = true;
        ForgetDisc();
        return 0;
    }
    ForgetDisc();
    if (cdio_eject_media_drive(m_path.c_str()) != DRIVER_OP_SUCCESS) return mcierr::kHardware;
    m_trayOpen = true;
    // Resetting the throttle makes the next Refresh ask the drive at once.
    m_lastDriveCheck = -1;
    return 0;
}

unsigned CdAudioDevice::CloseDoor()
{
    if (m_image) {
        m_trayOpen = false;
        // Closing an image's tray reads the image again only when no table is held.
        if (!m_toc) ReadToc();
        return 0;
    }
    // A drive's table is not read here; with no table and the throttle reset, the next Refresh
    // reads it.
    if (cdio_close_tray(m_path.c_str(), nullptr) != DRIVER_OP_SUCCESS) return mcierr::kHardware;
    m_trayOpen = false;
    m_lastDriveCheck = -1;
    return 0;
}

// Ids count up from 1 and are not reused after Close. Each starts in MSF, independent of the
// string format.
unsigned CdAudioDevice::Open(unsigned& deviceId)
{
    deviceId = m_nextId++;
    m_opens.push_back({deviceId, TimeFormat::Msf});
    return 0;
}

unsigned CdAudioDevice::Close(unsigned deviceId)
{
    const auto before = m_opens.size();
    std::erase_if(m_opens, [&](const OpenInstance& o) { return o.id == deviceId; });
    return m_opens.size() == before ? mcierr::kInvalidDeviceId : 0;
}

unsigned CdAudioDevice::SetTimeFormat(unsigned deviceId, TimeFormat format)
{
    for (OpenInstance& o : m_opens)
        if (o.id == deviceId) {
            o.format = format;
            return 0;
        }
    return mcierr::kInvalidDeviceId;
}

// An unknown id fails before the drive is polled; MediaPresent is answered without a disc.
unsigned CdAudioDevice::Status(unsigned deviceId, StatusItem item, int track, std::uint32_t& value)
{
    value = 0;
    const auto instance =
        std::find_if(m_opens.begin(), m_opens.end(), [&](const OpenInstance& o) { return o.id == deviceId; });
    if (instance == m_opens.end()) return mcierr::kInvalidDeviceId;
    const bool present = Refresh();
    if (item == StatusItem::MediaPresent) {
        value = present ? 1 : 0;
        return 0;
    }
    if (!present) return mcierr::kDeviceNotReady;
    const TableOfContents& toc = *m_toc;
    const bool needsTrack = item == StatusItem::TrackPosition || item == StatusItem::TrackLength;
    // The track argument is checked only for the two track items.
    if (needsTrack && (track < 1 || track > toc.TrackCount())) return mcierr::kOutOfRange;
    const TimeFormat format = instance->format;
    // TMSF puts the track in the low byte and the in-track MSF above it. For example, sector 15075
    // with starts {0, 15000} gives track 2 and PackMsf(75) = 0x100, so the value is 0x10002.
    auto packPosition = [&](int sector) -> std::uint32_t {
        if (format == TimeFormat::Milliseconds)
            return static_cast<std::uint32_t>(static_cast<long long>(sector - toc.trackStarts.front()) * 1000 / kFramesPerSecond);
        if (format == TimeFormat::Msf) return PackMsf(sector + kLeadIn);
        const int t = toc.TrackAt(sector);
        return static_cast<std::uint32_t>(t) | (PackMsf(sector - toc.trackStarts[static_cast<std::size_t>(t - 1)]) << 8);
    };
    auto packLength = [&](int sectors) -> std::uint32_t {
        if (format == TimeFormat::Milliseconds) return static_cast<std::uint32_t>(static_cast<long long>(sectors) * 1000 / kFramesPerSecond);
        return PackMsf(sectors);
    };
    switch (item) {
    case StatusItem::NumberOfTracks: value = static_cast<std::uint32_t>(toc.TrackCount()); break;
    case StatusItem::TrackPosition: value = packPosition(toc.trackStarts[static_cast<std::size_t>(track - 1)]); break;
    case StatusItem::TrackLength: value = packLength(toc.TrackLength(track)); break;
    case StatusItem::Length: value = packLength(toc.leadOut - toc.trackStarts.front()); break;
    case StatusItem::Position: value = packPosition(CurrentSector()); break;
    // Handled above; listed so the switch covers every item.
    case StatusItem::MediaPresent: break;
    }
    return 0;
}

// --- playback ---------------------------------------------------------------

unsigned CdAudioDevice::StartPlayback(int from, int to)
{
    // The engine is built at the first play, with every option set before mpv_initialize. On any
    // failure the local unique_ptr destroys it, m_engine stays empty and the next play retries.
    if (!m_engine) {
        auto engine = std::make_unique<Engine>();
        engine->handle = mpv_create();
        if (!engine->handle) return mcierr::kHardware;
        std::string ao = m_options.audioOutput;
        if (ao.empty())
            if (const char* env = std::getenv("VANTORO_MPV_AO"); env && *env) ao = env;
        mpv_handle* h = engine->handle;
        // The engine is a part of this device: no configuration, terminal,
        // scripts or windows of its own; no video.
        mpv_set_option_string(h, "config", "no");
        mpv_set_option_string(h, "terminal", "no");
        mpv_set_option_string(h, "input-default-bindings", "no");
        mpv_set_option_string(h, "load-scripts", "no");
        mpv_set_option_string(h, "ytdl", "no");
        mpv_set_option_string(h, "osc", "no");
        mpv_set_option_string(h, "vo", "null");
        mpv_set_option_string(h, "video", "no");
        // Idle mode keeps the engine alive after a file ends, so the next loadfile reuses it.
        mpv_set_option_string(h, "idle", "yes");
        mpv_set_option_string(h, "audio-fallback-to-null", "yes");
        if (!ao.empty()) mpv_set_option_string(h, "ao", ao.c_str());
        // The cdda input reads from the drive or the image's cue sheet.
        if (mpv_set_option_string(h, "cdrom-device", m_path.c_str()) < 0 || mpv_initialize(h) < 0) return mcierr::kHardware;
        m_engine = std::move(engine);
        // Mixer changes made before the engine existed found nothing to apply to, so the line is
        // applied now.
        ApplyLine();
    }
    // Pending events are drained while m_engine->entry still names the previous entry, so they are
    // matched against it before it is replaced.
    Pump();
    const double first = m_toc->trackStarts.front();
    char start[32], end[32];
    // Offsets are in seconds from the first track's start, the same base CurrentSector converts
    // back from. For example, sector 15000 with first 0 gives "200.000000".
    std::snprintf(start, sizeof start, "%.6f", (from - first) / kFramesPerSecond);
    std::snprintf(end, sizeof end, "%.6f", (to - first) / kFramesPerSecond);

    mpv_node optionValues[2];
    char* optionKeys[2] = {const_cast<char*>("start"), const_cast<char*>("end")};
    optionValues[0].format = MPV_FORMAT_STRING;
    optionValues[0].u.string = start;
    optionValues[1].format = MPV_FORMAT_STRING;
    optionValues[1].u.string = end;
    mpv_node_list optionList{2, optionValues, optionKeys};
    // At or past the lead-out, the end option is dropped.
    const bool toEnd = to >= m_toc->leadOut;

    mpv_node args[4];
    char* keys[4] = {const_cast<char*>("name"), const_cast<char*>("url"), const_cast<char*>("flags"),
                     const_cast<char*>("options")};
    args[0].format = MPV_FORMAT_STRING;
    args[0].u.string = const_cast<char*>("loadfile");
    args[1].format = MPV_FORMAT_STRING;
    args[1].u.string = const_cast<char*>("cdda://");
    args[2].format = MPV_FORMAT_STRING;
    args[2].u.string = const_cast<char*>("replace");
    args[3].format = MPV_FORMAT_NODE_MAP;
    args[3].u.list = &optionList;
    // Without an end the engine plays to the disc's end by itself.
    optionList.num = toEnd ? 1 : 2;
    mpv_node_list argList{4, args, keys};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &argList;

    // Unpaused first, since a previous Paused state left the engine paused.
    mpv_set_property_string(m_engine->handle, "pause", "no");
    mpv_node result;
    // On failure, state and position stay as they were.
    if (mpv_command_node(m_engine->handle, &command, &result) < 0) return mcierr::kHardware;
    std::int64_t entry = -1;
    // The entry id comes from the loadfile result, so Pump can match this entry's events.
    if (result.format == MPV_FORMAT_NODE_MAP && result.u.list) {
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = result.u.list->values[i].u.int64;
    }
    mpv_free_node_contents(&result);
    m_engine->entry = entry;
    // Cleared so CurrentSector reports `from` until the engine restarts playback at the new entry.
    m_engine->entryStarted = false;
    m_engine->positionValid = false;
    m_playFrom = from;
    m_playTo = to;
    m_position = from;
    m_state = State::Playing;
    return 0;
}

void CdAudioDevice::StopPlayback()
{
    // Stop is sent only for active playback. The entry is cleared so the stopped entry's end event
    // is ignored.
    if (m_state != State::Stopped && m_engine) {
        const char* stop[] = {"stop", nullptr};
        mpv_command(m_engine->handle, stop);
        m_engine->entry = -1;
    }
    m_state = State::Stopped;
}

// Takes the engine's news: the end of what we asked it to play leaves the
// device stopped where playing was to stop.
void CdAudioDevice::Pump()
{
    if (!m_engine) return;
    while (true) {
        // A zero timeout makes this non-blocking; the loop drains every queued event.
        mpv_event* event = mpv_wait_event(m_engine->handle, 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        if (event->event_id == MPV_EVENT_START_FILE && event->data) {
            const auto* start = static_cast<const mpv_event_start_file*>(event->data);
            if (start->playlist_entry_id == m_engine->entry) m_engine->entryStarted = true;
            continue;
        }
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            if (m_engine->entryStarted) m_engine->positionValid = true;
            continue;
        }
        if (event->event_id != MPV_EVENT_END_FILE || !event->data) continue;
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        if (end->playlist_entry_id != m_engine->entry || m_engine->entry < 0) continue;
        // Only a natural end or an error finishes our play; stops and replacements are ignored.
        if (end->reason != MPV_END_FILE_REASON_EOF && end->reason != MPV_END_FILE_REASON_ERROR) continue;
        m_engine->entry = -1;
        // Already stopped by a command: only the entry is cleared.
        if (m_state == State::Stopped) continue;
        m_state = State::Stopped;
        if (m_toc) {
            // A natural end leaves the position where playing was to stop, capped at the last
            // sector; an error returns it to where playing began.
            if (end->reason == MPV_END_FILE_REASON_EOF) m_position = std::min(m_playTo, m_toc->leadOut - 1);
            else m_position = m_playFrom;
        }
    }
}

int CdAudioDevice::CurrentSector()
{
    if (!m_toc) return 0;
    // Pump may turn the state to Stopped here, and then m_position is the answer.
    Pump();
    if (m_state != State::Playing || !m_engine || !m_engine->positionValid) return m_position;
    double seconds = 0;
    if (mpv_get_property(m_engine->handle, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 || !std::isfinite(seconds))
        return m_position;
    // Example: first start 0 and time-pos 2.0 give sector 150.
    const long long sector = m_toc->trackStarts.front() + std::llround(seconds * kFramesPerSecond);
    // Held inside the played range. For example, playing 0 to 150 with time-pos rounding to 150
    // reports 149.
    m_position = static_cast<int>(std::clamp<long long>(sector, m_playFrom, std::max(m_playFrom, m_playTo - 1)));
    return m_position;
}

void CdAudioDevice::ApplyLine()
{
    if (!m_engine) return;
    // A share of 1 gives engine volume 100; silencing the line mutes without changing the volume.
    double volume = 100.0 * m_line.OutputShare();
    mpv_set_property(m_engine->handle, "volume", MPV_FORMAT_DOUBLE, &volume);
    int mute = m_line.OutputSilenced() ? 1 : 0;
    mpv_set_property(m_engine->handle, "mute", MPV_FORMAT_FLAG, &mute);
}

} // namespace cdaudio
