#include "cd/DiscLookup.h"

#include <utility>

#include "cd/CddbClient.h"

namespace cd {

namespace {
// A sector's MSF place lies two seconds after its count from the program area.
constexpr int kProgramAreaFrames = 2 * kFramesPerSecond;
} // namespace

TableOfContents DiscIdToc(const cdaudio::TableOfContents& drive)
{
    TableOfContents toc;
    toc.starts.reserve(drive.trackStarts.size());
    for (const int sector : drive.trackStarts)
        toc.starts.push_back(TrackPosition::FromFrames(sector + kProgramAreaFrames));
    toc.leadOut = TrackPosition::FromFrames(drive.leadOut + kProgramAreaFrames);
    return toc;
}

DiscLookup::DiscLookup(const shell::Config& config, CddbWorker::Post post, AlbumHandler onAlbum)
    : DiscLookup(CddbClientSettings::FromConfig(config), CddbServerFromConfig(config),
                 AlbumSettings::FromConfig(config), std::move(post), std::move(onAlbum))
{
}

DiscLookup::DiscLookup(CddbClientSettings client, CddbSite server, AlbumSettings album, CddbWorker::Post post,
                       AlbumHandler onAlbum)
    : m_cddb(std::move(client), std::move(server)), m_album(std::move(album)), m_onAlbum(std::move(onAlbum)),
      m_worker(m_cddb, &m_album, std::move(post))
{
}

TitleLookup DiscLookup::Titles()
{
    return [this](const cdaudio::TableOfContents& toc, std::function<void(std::optional<DiscTitles>)> reply) {
        Start(toc, std::move(reply));
    };
}

void DiscLookup::Start(const cdaudio::TableOfContents& toc, std::function<void(std::optional<DiscTitles>)> reply)
{
    // The album answer names the album line it belongs to, so whoever shows
    // it can tell whether that disc's titles are still the ones on show.
    auto albumLine = std::make_shared<std::string>();
    auto onEntry = [reply = std::move(reply), albumLine](std::optional<CddbLookupResult> found) {
        if (!found) {
            reply(std::nullopt);
            return;
        }
        *albumLine = found->entry.AlbumLine();
        reply(DiscTitles{.albumLine = *albumLine, .trackTitles = std::move(found->entry.trackTitles)});
    };
    CddbWorker::AlbumHandler onAlbum;
    if (m_onAlbum) onAlbum = [this, albumLine](AlbumResult album) { m_onAlbum(*albumLine, std::move(album)); };
    m_worker.Start(DiscIdToc(toc), std::move(onEntry), std::move(onAlbum));
}

} // namespace cd
