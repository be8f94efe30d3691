#pragma once
#include <string>
#include <string_view>

#include "cd/DiscId.h"
#include "platform/gfx/Bitmap.h"
#include "platform/net/Fetch.h"

namespace shell {
class Config;
}

namespace cd {

struct AlbumSettings {
    // The product-search service: its base address ("http://host[:port]"),
    // associate tag and developer token. Without a host the cover is looked
    // up through MusicBrainz and the Cover Art Archive instead.
    std::string serviceHost;
    std::string associateTag;
    std::string developerToken;
    std::string musicBrainzBase = "https://musicbrainz.org/";
    std::string coverArtBase = "https://coverartarchive.org/";
    // MusicBrainz asks every client to say who it is.
    std::string userAgent = "Vantoro/0.1";
    // Tests shorten these; the program keeps them.
    net::FetchOptions queryOptions = QueryOptions();
    net::FetchOptions pictureOptions = PictureOptions();

    // The album query: 7 s to connect, 3 tries, 64 KiB of reply.
    static net::FetchOptions QueryOptions();
    // A cover: 5 s to connect, 3 tries, 300 KiB of picture.
    static net::FetchOptions PictureOptions();
    // "album_host", "album_associate_tag", "album_developer_token",
    // "musicbrainz_base" and "coverart_base" from vantoro.conf; the
    // user agent names "cddb_email" when there is one.
    static AlbumSettings FromConfig(const shell::Config& config);
    bool ServiceConfigured() const { return !serviceHost.empty(); }
};

struct AlbumResult {
    // The artist of the disc title: the keywords of the store search, set
    // even when no cover was found.
    std::string artist;
    gfx::Bitmap cover; // null when no cover was found
};

// The album lookup after a disc's entry was read: the artist from the disc
// title, and the cover through the configured product-search service, or
// through the disc's MusicBrainz id and the Cover Art Archive. Blocking;
// meant for a worker thread, which `cancel` stops at once, a request under
// way included.
class AlbumLookup {
public:
    explicit AlbumLookup(AlbumSettings settings);

    AlbumResult LookUp(std::string_view discTitle, const TableOfContents& toc,
                       net::FetchCancel* cancel = nullptr) const;

    // The product search for an artist, the artist percent-encoded.
    std::string QueryUrl(std::string_view artist) const;
    // The MusicBrainz answer for a disc id, and the front cover of a release.
    std::string DiscIdUrl(std::string_view musicBrainzDiscId) const;
    std::string FrontCoverUrl(std::string_view releaseId) const;

    // The picture at `url`, decoded; null when it cannot be had, is no
    // picture the decoders take, or is the services' 1 x 1 placeholder.
    gfx::Bitmap DownloadPicture(const std::string& url, net::FetchCancel* cancel = nullptr) const;

    const AlbumSettings& Settings() const { return m_settings; }

private:
    gfx::Bitmap CoverFromService(std::string_view artist, std::string_view album, net::FetchCancel* cancel) const;
    gfx::Bitmap CoverFromArchive(const TableOfContents& toc, net::FetchCancel* cancel) const;

    AlbumSettings m_settings;
};

} // namespace cd
