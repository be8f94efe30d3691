/*
 * Finds an artist and a cover picture for a disc. LookUp splits the disc title into artist and
 * album, then takes one of two routes. With the album service configured, it queries the service
 * by artist and tries each candidate cover URL from the reply. Otherwise it derives a MusicBrainz
 * disc id from the table of contents, asks for that disc's releases and tries each release's front
 * cover. Every request uses the budgets in AlbumSettings, and the optional cancel token is checked
 * before each picture download.
 */
#include "cd/AlbumLookup.h"

#include "cd/AlbumReply.h"
#include "cd/CddbClient.h"
#include "cd/CddbEntry.h"
#include "platform/base/PercentEncode.h"
#include "platform/gfx/Picture.h"
#include "platform/shell/Config.h"

namespace cd {

namespace {

std::string WithSlash(std::string base)
{
    // An empty base stays empty rather than becoming "/"; any other base gets exactly one trailing
    // slash when it has none.
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

// A null token means the lookup cannot be stopped.
bool Stopped(const net::FetchCancel* cancel) { return cancel && cancel->Cancelled(); }

// Three tries to connect, each within `connectTimeoutMs`; the reply is read up
// to `maxBytes`, and no request takes longer than half a minute in all.
net::FetchOptions Budget(long connectTimeoutMs, std::size_t maxBytes)
{
    net::FetchOptions options;
    options.connectTimeoutMs = connectTimeoutMs;
    options.connectAttempts = 3;
    options.totalTimeoutMs = 30000;
    options.maxBytes = maxBytes;
    return options;
}

} // namespace

// Queries allow 7 s per connect attempt and replies up to 64 KiB (65536 bytes).
net::FetchOptions AlbumSettings::QueryOptions() { return Budget(7000, 65536); }

// Pictures allow 5 s per connect attempt and up to 300 KiB (307200 = 300 × 1024).
net::FetchOptions AlbumSettings::PictureOptions() { return Budget(5000, 307200); }

AlbumSettings AlbumSettings::FromConfig(const shell::Config& config)
{
    AlbumSettings settings;
    settings.serviceHost = config.Get("album_host");
    if (!settings.serviceHost.empty() && settings.serviceHost.find("://") == std::string::npos)
        settings.serviceHost = "http://" + settings.serviceHost;
    while (!settings.serviceHost.empty() && settings.serviceHost.back() == '/') settings.serviceHost.pop_back();
    settings.associateTag = config.Get("album_associate_tag");
    settings.developerToken = config.Get("album_developer_token");
    // The current default is passed as the fallback, and WithSlash lets "ws/2/..." and
    // "release/..." be appended directly.
    settings.musicBrainzBase = WithSlash(config.Get("musicbrainz_base", settings.musicBrainzBase));
    settings.coverArtBase = WithSlash(config.Get("coverart_base", settings.coverArtBase));
    // A non-empty contact address is appended to the user agent in parentheses, and both option
    // sets then carry the same agent.
    if (const std::string email = config.Get("cddb_email"); !email.empty())
        settings.userAgent += " ( " + email + " )";
    settings.queryOptions.userAgent = settings.userAgent;
    settings.pictureOptions.userAgent = settings.userAgent;
    return settings;
}

AlbumLookup::AlbumLookup(AlbumSettings settings) : m_settings(std::move(settings)) {}

std::string AlbumLookup::QueryUrl(std::string_view artist) const
{
    return m_settings.serviceHost + "/onca/xml2?t=" + base::PercentEncode(m_settings.associateTag) +
           "&dev-t=" + base::PercentEncode(m_settings.developerToken) + "&ArtistSearch=" + base::PercentEncode(artist) +
           "&mode=music&type=lite&return;&f=xml";
}

std::string AlbumLookup::DiscIdUrl(std::string_view musicBrainzDiscId) const
{
    return m_settings.musicBrainzBase + "ws/2/discid/" + base::PercentEncode(musicBrainzDiscId) + "?cdstubs=no";
}

std::string AlbumLookup::FrontCoverUrl(std::string_view releaseId) const
{
    // The 500-pixel front is plenty for the 233 x 214 cover area and stays
    // within the picture budget, where the original scan often does not.
    return m_settings.coverArtBase + "release/" + base::PercentEncode(releaseId) + "/front-500";
}

gfx::Bitmap AlbumLookup::DownloadPicture(const std::string& url, net::FetchCancel* cancel) const
{
    // Fetch results are checked for failure, truncation against maxBytes and an empty body before
    // anything is decoded.
    const net::FetchResult fetched = net::Fetch(url, m_settings.pictureOptions, cancel);
    // A cut picture is a broken one; so is none at all.
    if (!fetched.Ok() || fetched.truncated || fetched.body.empty()) return {};
    gfx::Bitmap picture = gfx::DecodePicture(fetched.body.data(), fetched.body.size());
    // A 1 × 1 picture counts as no cover, like one that does not decode.
    if (picture.IsNull() || (picture.Width() == 1 && picture.Height() == 1)) return {};
    return picture;
}

gfx::Bitmap AlbumLookup::CoverFromService(std::string_view artist, std::string_view album,
                                          net::FetchCancel* cancel) const
{
    const net::FetchResult reply = net::Fetch(QueryUrl(artist), m_settings.queryOptions, cancel);
    if (!reply.Ok()) return {};
    // Candidates are tried in the order CoverCandidates returns them; the first that downloads and
    // decodes is kept.
    for (const std::string& url : CoverCandidates(reply.body, artist, album)) {
        if (Stopped(cancel)) return {};
        if (gfx::Bitmap cover = DownloadPicture(url, cancel); !cover.IsNull()) return cover;
    }
    return {};
}

gfx::Bitmap AlbumLookup::CoverFromArchive(const TableOfContents& toc, net::FetchCancel* cancel) const
{
    const std::string discId = MusicBrainzDiscId(toc);
    // An empty id means the table of contents yields none, so no request is made.
    if (discId.empty()) return {};
    const net::FetchResult reply = net::Fetch(DiscIdUrl(discId), m_settings.queryOptions, cancel);
    if (!reply.Ok()) return {};
    // Releases are tried in reply order, each through its 500-pixel front cover URL.
    for (const std::string& release : ParseReleaseIds(reply.body)) {
        if (Stopped(cancel)) return {};
        if (gfx::Bitmap cover = DownloadPicture(FrontCoverUrl(release), cancel); !cover.IsNull()) return cover;
    }
    return {};
}

AlbumResult AlbumLookup::LookUp(std::string_view discTitle, const TableOfContents& toc, net::FetchCancel* cancel) const
{
    AlbumResult result;
    const ArtistAndAlbum names = SplitDiscTitle(discTitle);
    // The artist is filled in even when the lookup is cancelled or finds no cover.
    result.artist = names.artist;
    if (Stopped(cancel)) return result;
    if (m_settings.ServiceConfigured()) {
        // With the service configured, an empty title skips the cover search entirely; the archive
        // route is never tried as a fallback.
        if (!discTitle.empty()) result.cover = CoverFromService(names.artist, names.album, cancel);
    } else {
        result.cover = CoverFromArchive(toc, cancel);
    }
    return result;
}

} // namespace cd
