/*
 * Tests the CD player's album lookup: how product-search replies and disc-id answers are parsed
 * into picture addresses and release ids, and how AlbumLookup fetches from loopback HTTP servers
 * named through a Config. With a product service configured, the lookup searches it by the artist
 * taken from the disc title; otherwise it asks MusicBrainz for the disc's releases and then the
 * Cover Art Archive for each release's front picture. Each server records the paths it was asked
 * for, and most checks compare those paths, in order, against the requests expected. The
 * CddbWorker tests run a CDDB query followed by the album lookup on a worker thread, with results
 * handed back through a posting function that the test controls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cd/AlbumLookup.h"
#include "cd/AlbumReply.h"
#include "cd/CddbWorker.h"
#include "cd/DiscId.h"
#include "platform/gfx/Picture.h"
#include "platform/shell/Config.h"
#include "StubCddbServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

namespace {

using support::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Six track starts and a lead-out, all in frames; MusicBrainzDiscId of this table is asserted
// below to equal the id that DiscAnswer writes into its answers.
cd::TableOfContents SixTracks()
{
    cd::TableOfContents toc;
    for (int frames : {150, 15363, 32314, 46592, 63414, 80489}) toc.starts.push_back(cd::TrackPosition::FromFrames(frames));
    toc.leadOut = cd::TrackPosition::FromFrames(95462);
    return toc;
}

// A picture in two colours, left half and right half, so a decoded cover can
// be told from any other.
gfx::Bitmap TwoColours(int width, int height, gfx::Colour left, gfx::Colour right)
{
    // Fills everything with the left colour, then overwrites columns from width/2 onwards: at
    // width 40, columns 20 to 39 take the right colour, so pixel (0,0) and the bottom-right pixel
    // differ.
    gfx::Bitmap picture(width, height, left);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) picture.SetPixel(x, y, right);
    return picture;
}

std::string Png(const gfx::Bitmap& picture)
{
    const auto bytes = gfx::EncodePng(picture);
    return std::string(bytes.begin(), bytes.end());
}

Reply Picture(const gfx::Bitmap& picture) { return LoopbackHttpServer::Answer(200, Png(picture), "image/png"); }

// Takes the settings by value and sets a 1 s connect limit and a 5 s total limit on both the query
// and the picture options, leaving every other field as given.
cd::AlbumSettings Quick(cd::AlbumSettings settings)
{
    for (net::FetchOptions* options : {&settings.queryOptions, &settings.pictureOptions}) {
        options->connectTimeoutMs = 1000;
        options->totalTimeoutMs = 5000;
    }
    return settings;
}

// Two ids in the grouped form the parser accepts, unlike "not-an-id" below.
const std::string kRelease1 = "11111111-2222-3333-4444-555555555555";
const std::string kRelease2 = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";

// Writes the release count and one release per id, each holding a release-group element with an id
// of the same form, so the parser has to skip release-group ids.
std::string DiscAnswer(const std::vector<std::string>& releases)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<metadata xmlns=\"http://musicbrainz.org/ns/mmd-2.0#\">"
                      "<disc id=\"49HHV7Eb8UKF3aQiNmu1GR8vKTY-\"><sectors>95462</sectors>"
                      "<release-list count=\"" + std::to_string(releases.size()) + "\">";
    for (const std::string& id : releases)
        xml += "<release id=\"" + id + "\"><title>Album</title><release-group id=\"99999999-2222-3333-4444-555555555555\""
               " type=\"Album\"/></release>";
    return xml + "</release-list></disc></metadata>";
}

} // namespace

TEST(AlbumReply, CoverCandidatesOfAProductSearch)
{
    struct Case {
        const char* name;
        std::string reply;
        std::string artist, album;
        std::vector<std::string> urls;
    };
    // The first product belongs to another artist; of the band's three, the first address is
    // padded with spaces and holds "&amp;", the second is a file: address and the third has an
    // upper-case scheme.
    const std::string products =
        "<ProductInfo><Details><ProductName>Other Album</ProductName><Artists><Artist>Someone Else</Artist></Artists>"
        "<ImageUrlLarge>http://img.example/else.jpg</ImageUrlLarge></Details>"
        "<Details><ProductName>First</ProductName><Artists><Artist>The Band</Artist></Artists>"
        "<ImageUrlLarge> http://img.example/1.jpg?a=1&amp;b=2 </ImageUrlLarge></Details>"
        "<Details><ProductName>Second</ProductName><Artists><Artist>The Band</Artist></Artists>"
        "<ImageUrlLarge>file:///etc/passwd</ImageUrlLarge></Details>"
        "<Details><ProductName>Third</ProductName><Artists><Artist>The Band</Artist></Artists>"
        "<ImageUrlLarge>HTTPS://img.example/3.jpg</ImageUrlLarge></Details></ProductInfo>";
    // Eight artist and image pairs, the artist escaped as XML writes "&", to check the limit of
    // five.
    std::string many = "<ProductName>X</ProductName>";
    for (int i = 0; i < 8; ++i)
        many += "<Artist>A &amp; B</Artist><ImageUrlLarge>http://img.example/" + std::to_string(i) + "</ImageUrlLarge>";
    // Expected: a "no exact matches" message, an empty reply or an unterminated image give
    // nothing; an exactly named album gives the reply's first picture whatever its artist;
    // otherwise the artist's pictures, trimmed, unescaped and limited to http or https in any
    // case; an artist the reply never names gives the first picture.
    const std::vector<Case> cases = {
        {"no exact match", "<ErrorMsg>There are no exact matches for the search.</ErrorMsg>" + products, "The Band",
         "First", {}},
        {"no product", "<ProductInfo></ProductInfo>", "The Band", "First", {}},
        {"empty reply", "", "The Band", "First", {}},
        {"the album named exactly: the reply's first picture", products, "The Band", "First",
         {"http://img.example/else.jpg"}},
        {"the artist's pictures, only web addresses", products, "The Band", "Not Listed",
         {"http://img.example/1.jpg?a=1&b=2", "HTTPS://img.example/3.jpg"}},
        {"an artist never named: the first picture", products, "Nobody", "Nothing", {"http://img.example/else.jpg"}},
        {"five tries at most, names as XML writes them", many, "A & B", "None",
         {"http://img.example/0", "http://img.example/1", "http://img.example/2", "http://img.example/3",
          "http://img.example/4"}},
        {"an image without its end", "<ProductName>X</ProductName><Artist>Y</Artist><ImageUrlLarge>http://a", "Y", "Z", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cd::CoverCandidates(c.reply, c.artist, c.album), c.urls);
    }
}

TEST(AlbumReply, ReleaseIdsOfADiscIdAnswer)
{
    // Both ids in order; single quotes and a newline inside the tag accepted; a malformed id
    // skipped and a repeat kept once; a wrong attribute name, a trailing path, a missing closing
    // quote or a release-group id give nothing; nine ids are cut to the first five.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {DiscAnswer({kRelease1, kRelease2}), {kRelease1, kRelease2}},
        {DiscAnswer({}), {}},
        {"<release-list><release\n  id='" + kRelease2 + "'>", {kRelease2}},
        {"<release id=\"not-an-id\"><release id=\"" + kRelease1 + "\"><release id=\"" + kRelease1 + "\">", {kRelease1}},
        {"<release xid=\"" + kRelease1 + "\"><release id=\"" + kRelease1 + "/../x\">", {}},
        {"<release id=\"" + kRelease1, {}},
        {"<release-group id=\"" + kRelease1 + "\">", {}},
        {[] {
             std::vector<std::string> ids;
             // Each id repeats one digit eight times, 0 to 8, so the five kept ones can be listed.
             for (int i = 0; i < 9; ++i) ids.push_back(std::string(8, static_cast<char>('0' + i)) + "-2222-3333-4444-555555555555");
             return DiscAnswer(ids);
         }(),
         {"00000000-2222-3333-4444-555555555555", "11111111-2222-3333-4444-555555555555",
          "22222222-2222-3333-4444-555555555555", "33333333-2222-3333-4444-555555555555",
          "44444444-2222-3333-4444-555555555555"}},
    };
    for (const auto& [reply, ids] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(cd::ParseReleaseIds(reply), ids);
    }
}

TEST(AlbumLookup, ProductSearchWithTheConfiguredService)
{
    const gfx::Bitmap cover = TwoColours(40, 30, gfx::Rgb(200, 0, 0), gfx::Rgb(0, 0, 200));
    std::string reply;
    // The search path answers with whatever reply holds, which each case sets before its lookup;
    // the pictures are a 1x1 placeholder, a body that is no picture, the real cover and an empty
    // body; anything else is 404.
    LoopbackHttpServer service([&](const std::string& path) -> Reply {
        if (path.starts_with("/onca/xml2?")) return LoopbackHttpServer::Answer(200, reply, "text/xml");
        if (path == "/img/placeholder.gif") return Picture(gfx::Bitmap(1, 1, gfx::Rgb(1, 2, 3)));
        if (path == "/img/broken.jpg") return LoopbackHttpServer::Answer(200, "not a picture", "image/jpeg");
        if (path == "/img/cover.png") return Picture(cover);
        if (path == "/img/empty.png") return LoopbackHttpServer::Answer(200, "", "image/png");
        return LoopbackHttpServer::Answer(404, "none");
    });
    shell::Config config;
    config.Set("album_host", "127.0.0.1:" + std::to_string(service.Port()));
    config.Set("album_associate_tag", "vantorocovers-20");
    config.Set("album_developer_token", "D0EVELOPERTOKEN12345");
    // A base no test server serves, while the product service alone is expected to answer.
    config.Set("musicbrainz_base", "http://127.0.0.1:1/");
    const cd::AlbumLookup lookup(Quick(cd::AlbumSettings::FromConfig(config)));
    ASSERT_TRUE(lookup.Settings().ServiceConfigured());

    // A real picture on the disk, which a file: address in a reply must not reach.
    const support::TempFolder folder("vantoro-cover");
    // The real cover is saved on disk, so following the file: address would find a picture; the
    // case expects no cover and no picture request at all.
    const std::string onDisk = folder.Write("cover.png", Png(cover));
    const auto image = [&](const std::string& name) {
        return "<Artist>Simon &amp; Garfunkel</Artist><ImageUrlLarge>" + service.Url("/img/" + name) + "</ImageUrlLarge>";
    };
    struct Case {
        const char* name;
        std::string reply;
        bool found;
        std::vector<std::string> pictures; // paths asked for, in order
    };
    const std::vector<Case> cases = {
        {"placeholder, broken and empty pictures are passed over",
         "<ProductName>Old</ProductName>" + image("placeholder.gif") + image("broken.jpg") + image("empty.png") +
             image("cover.png"),
         true, {"/img/placeholder.gif", "/img/broken.jpg", "/img/empty.png", "/img/cover.png"}},
        {"the album itself", "<ProductName>Bookends</ProductName>" + image("cover.png") + image("broken.jpg"), true,
         {"/img/cover.png"}},
        {"no exact match", "no exact match <ProductName>Bookends</ProductName>" + image("cover.png"), false, {}},
        {"a picture address on the disk", "<ProductName>X</ProductName><Artist>Simon &amp; Garfunkel</Artist>"
                                          "<ImageUrlLarge>file://" + onDisk + "</ImageUrlLarge>",
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        // Paths are counted before each lookup, so only this lookup's requests are compared: the
        // search first, then the pictures in the order they were asked for.
        const std::size_t before = service.Paths().size();
        const cd::AlbumResult result = lookup.LookUp("Simon & Garfunkel / Bookends", SixTracks());
        EXPECT_EQ(result.artist, "Simon & Garfunkel");
        EXPECT_EQ(!result.cover.IsNull(), c.found);
        if (c.found) {
            // Compared with a decode of the same PNG, so the test expects the fetched bytes to
            // decode to that same picture.
            EXPECT_EQ(result.cover, gfx::DecodePicture(Png(cover).data(), Png(cover).size()));
        }
        const auto paths = service.Paths();
        ASSERT_GT(paths.size(), before);
        // The artist goes into the address percent-encoded, "&" and spaces too.
        EXPECT_EQ(paths[before], "/onca/xml2?t=vantorocovers-20&dev-t=D0EVELOPERTOKEN12345"
                                 "&ArtistSearch=Simon%20%26%20Garfunkel&mode=music&type=lite&return;&f=xml");
        EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before) + 1, paths.end()), c.pictures);
    }

    // No disc title, no search; the service never falls back to MusicBrainz.
    const std::size_t before = service.Paths().size();
    // An empty disc title gives no artist to search for, so the service must see no new request.
    EXPECT_TRUE(lookup.LookUp("", SixTracks()).cover.IsNull());
    EXPECT_EQ(service.Paths().size(), before);
}

TEST(AlbumLookup, CoverThroughMusicBrainzAndTheCoverArtArchive)
{
    const gfx::Bitmap cover = TwoColours(50, 40, gfx::Rgb(10, 200, 30), gfx::Rgb(250, 250, 0));
    const std::string discId = cd::MusicBrainzDiscId(SixTracks());
    ASSERT_EQ(discId, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
    std::vector<std::string> releases{kRelease1, kRelease2};
    LoopbackHttpServer musicBrainz([&](const std::string& path) -> Reply {
        // Only the exact disc-id path with cdstubs=no is answered; a table with a different id
        // gets 404.
        if (path == "/mb/ws/2/discid/" + discId + "?cdstubs=no")
            return LoopbackHttpServer::Answer(200, DiscAnswer(releases), "application/xml");
        return LoopbackHttpServer::Answer(404, "<error><text>Not Found</text></error>");
    });
    LoopbackHttpServer coverArt([&](const std::string& path) -> Reply {
        // The first release has no front cover; the second one's is found
        // where the archive sends its readers on.
        if (path == "/release/" + kRelease2 + "/front-500") return LoopbackHttpServer::Redirect("/files/front.png", 307);
        if (path == "/files/front.png") return Picture(cover);
        return LoopbackHttpServer::Answer(404, "No cover art found");
    });
    shell::Config config;
    config.Set("musicbrainz_base", musicBrainz.Url("/mb"));
    config.Set("coverart_base", coverArt.BaseUrl());
    config.Set("cddb_email", "someone@example.org");
    const cd::AlbumLookup lookup(Quick(cd::AlbumSettings::FromConfig(config)));
    // Without album_host the product service is not configured, so this lookup takes the
    // MusicBrainz path; the picture user agent carries the configured e-mail.
    ASSERT_FALSE(lookup.Settings().ServiceConfigured());
    EXPECT_EQ(lookup.Settings().pictureOptions.userAgent, "Vantoro/0.1 ( someone@example.org )");

    cd::AlbumResult result = lookup.LookUp("The Band / The Album", SixTracks());
    EXPECT_EQ(result.artist, "The Band");
    ASSERT_FALSE(result.cover.IsNull());
    EXPECT_EQ(result.cover, gfx::DecodePicture(Png(cover).data(), Png(cover).size()));
    EXPECT_EQ(result.cover.GetPixel(0, 0), gfx::Rgb(10, 200, 30));
    EXPECT_EQ(result.cover.GetPixel(49, 39), gfx::Rgb(250, 250, 0));
    // The archive is asked for each release in order: the first gives 404, the second redirects
    // and the redirect is followed.
    EXPECT_EQ(coverArt.Paths(), (std::vector<std::string>{"/release/" + kRelease1 + "/front-500",
                                                           "/release/" + kRelease2 + "/front-500", "/files/front.png"}));

    // An unknown disc, a disc of no release, and a table that is no disc's find nothing.
    releases.clear();
    EXPECT_TRUE(lookup.LookUp("The Band / The Album", SixTracks()).cover.IsNull());
    cd::TableOfContents unknown = SixTracks();
    unknown.leadOut = cd::TrackPosition::FromFrames(99000);
    EXPECT_TRUE(lookup.LookUp("The Band / The Album", unknown).cover.IsNull());
    const std::size_t asked = musicBrainz.Paths().size();
    EXPECT_TRUE(lookup.LookUp("X", cd::TableOfContents{}).cover.IsNull());
    EXPECT_EQ(musicBrainz.Paths().size(), asked);
}

TEST(AlbumLookup, ACoverPastThePictureBudgetIsNone)
{
    // Noise compresses badly: a PNG of it passes the 300 KiB budget.
    gfx::Bitmap noise(400, 400);
    // A fixed seed stepped by multiply-and-add, so every run draws the same noise; the top three
    // bytes of each value become a pixel's colours.
    std::uint32_t seed = 12345;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.SetPixel(x, y, gfx::Rgb(static_cast<int>(seed >> 24), static_cast<int>((seed >> 16) & 255),
                                          static_cast<int>((seed >> 8) & 255)));
        }
    // Without this guard a PNG under the budget would make the expectation below prove nothing.
    ASSERT_GT(Png(noise).size(), cd::AlbumSettings::PictureOptions().maxBytes);
    LoopbackHttpServer server([&](const std::string&) { return Picture(noise); });
    // Default settings with short limits; only DownloadPicture is used, straight on the server's
    // address.
    const cd::AlbumLookup lookup(Quick(cd::AlbumSettings{}));
    EXPECT_TRUE(lookup.DownloadPicture(server.Url("/big.png")).IsNull());
}

TEST(AlbumLookup, TheWorkerPostsTheEntryThenTheCover)
{
    using cdtest::StubCddbServer;
    // A CDDB reply in its line form: a status line, key=value lines and a lone "." to end it.
    const std::string entry = "210 misc 4e04e206 entry follows\r\nDISCID=4e04e206\r\nDTITLE=The Band / The Album\r\n"
                              "DYEAR=2001\r\nDGENRE=Pop\r\nTTITLE0=One\r\n.\r\n";
    // The sites request is refused, the query finds one match, and any other request, the read,
    // returns the entry.
    StubCddbServer cddb([&](const std::string& request) {
        if (request.find("cmd=sites") != std::string::npos) return StubCddbServer::Reply{StubCddbServer::Http("401 No sites\r\n.\r\n")};
        if (request.find("cmd=cddb+query") != std::string::npos)
            return StubCddbServer::Reply{StubCddbServer::Http("200 misc 4e04e206 The Band / The Album\r\n")};
        return StubCddbServer::Reply{StubCddbServer::Http(entry)};
    });
    const gfx::Bitmap cover = TwoColours(20, 20, gfx::Rgb(0, 0, 0), gfx::Rgb(255, 255, 255));
    LoopbackHttpServer musicBrainz([&](const std::string&) { return LoopbackHttpServer::Answer(200, DiscAnswer({kRelease1})); });
    LoopbackHttpServer coverArt([&](const std::string&) { return Picture(cover); });

    shell::Config config;
    config.Set("cddb_host", "127.0.0.1");
    config.Set("cddb_port", std::to_string(cddb.Port()));
    config.Set("musicbrainz_base", musicBrainz.BaseUrl());
    config.Set("coverart_base", coverArt.BaseUrl());
    cd::CddbLookup cddbLookup(cd::CddbClientSettings::FromConfig(config), cd::CddbServerFromConfig(config));
    const cd::AlbumLookup album(Quick(cd::AlbumSettings::FromConfig(config)));

    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    // The worker hands its handlers to this function; they are gathered under the mutex and run on
    // the test thread in the loop below.
    cd::CddbWorker worker(cddbLookup, &album, [&](std::function<void()> task) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(task));
    });
    std::vector<std::string> events;
    worker.Start(
        SixTracks(),
        [&](std::optional<cd::CddbLookupResult> result) {
            events.push_back(result ? result->entry.AlbumLine() : "no entry");
        },
        [&](cd::AlbumResult result) {
            events.push_back(result.artist + (result.cover.IsNull() ? " without cover" : " with cover"));
        });
    const auto start = std::chrono::steady_clock::now();
    while (events.size() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        // The queue is swapped out under the lock and the tasks run after it is released, so the
        // worker is never blocked while they run; the loop gives up after 10 seconds.
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex);
            tasks.swap(posted);
        }
        for (auto& task : tasks) task();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The entry's album line comes first, then the cover result, whose artist is taken from
    // DTITLE.
    EXPECT_EQ(events, (std::vector<std::string>{"Album: The Band / The Album Pop [2001]", "The Band with cover"}));
    EXPECT_FALSE(worker.Busy());
}

// A MusicBrainz server that takes the request and never answers: the
// worker's end (the program's exit) stops the request under way instead of
// waiting out its half-minute budget, and the album handler never runs.
TEST(AlbumLookup, TheWorkerEndsAnAlbumRequestUnderWay)
{
    using cdtest::StubCddbServer;
    StubCddbServer cddb(StubCddbServer::AnyDisc("DTITLE=The Band / The Album\r\nTTITLE0=One\r\n"));
    // The request is accepted and never answered, so only cancelling it ends it early.
    LoopbackHttpServer musicBrainz([](const std::string&) { return LoopbackHttpServer::Silent(); });
    shell::Config config;
    config.Set("cddb_host", "127.0.0.1");
    config.Set("cddb_port", std::to_string(cddb.Port()));
    config.Set("musicbrainz_base", musicBrainz.BaseUrl());
    config.Set("coverart_base", musicBrainz.BaseUrl());
    cd::CddbLookup cddbLookup(cd::CddbClientSettings::FromConfig(config), cd::CddbServerFromConfig(config));
    // Not shortened by Quick: the total limit stays at the 30 s asserted next, far above the 10 s
    // allowed below.
    const cd::AlbumLookup album(cd::AlbumSettings::FromConfig(config));
    ASSERT_EQ(album.Settings().queryOptions.totalTimeoutMs, 30000);

    std::atomic<bool> albumAnswered{false};
    // Tasks run at once on whichever thread posts them.
    auto worker = std::make_unique<cd::CddbWorker>(cddbLookup, &album, [](std::function<void()> task) { task(); });
    worker->Start(SixTracks(), {}, [&](cd::AlbumResult) { albumAnswered = true; });
    // Waits up to five seconds (500 times 10 ms) for the request to arrive, so the worker is
    // destroyed while the request is under way.
    for (int i = 0; i < 500 && musicBrainz.Paths().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(musicBrainz.Paths().size(), 1u);
    const auto start = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(albumAnswered);
}
