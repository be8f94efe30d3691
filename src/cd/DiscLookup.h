#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cd/AlbumLookup.h"
#include "cd/CdControl.h"
#include "cd/CddbLookup.h"
#include "cd/CddbWorker.h"
#include "platform/cdaudio/CdAudioDevice.h"

namespace shell {
class Config;
}

namespace cd {

// The drive's table of contents (sectors counted from the program area) as
// the disc ids take it (MSF places counted from the start of the disc). The
// one place the two are converted.
TableOfContents DiscIdToc(const cdaudio::TableOfContents& drive);

// The CD player's disc identification: the CDDB entry's album line and
// titles for the track list, then the album's artist and cover, each found
// on a worker thread and answered on the UI thread through `post`.
class DiscLookup {
public:
    // The album of the disc whose titles head the track list as `albumLine`.
    using AlbumHandler = std::function<void(const std::string& albumLine, AlbumResult album)>;

    // Server, client and album service from vantoro.conf.
    DiscLookup(const shell::Config& config, CddbWorker::Post post, AlbumHandler onAlbum);
    DiscLookup(CddbClientSettings client, CddbSite server, AlbumSettings album, CddbWorker::Post post,
               AlbumHandler onAlbum);
    DiscLookup(const DiscLookup&) = delete;
    DiscLookup& operator=(const DiscLookup&) = delete;

    // The lookup the CD player's control calls for each disc; it lives as
    // long as this object.
    TitleLookup Titles();
    // Stops whatever runs: no answer of it arrives any more.
    void Cancel() { m_worker.Cancel(); }

private:
    void Start(const cdaudio::TableOfContents& toc, std::function<void(std::optional<DiscTitles>)> reply);

    CddbLookup m_cddb;
    AlbumLookup m_album;
    AlbumHandler m_onAlbum;
    // Last: its threads use the lookups above, and it waits for them when destroyed.
    CddbWorker m_worker;
};

} // namespace cd
