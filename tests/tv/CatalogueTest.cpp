#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "support/LoopbackHttpServer.h"
#include "platform/shell/SettingsFolder.h"
#include "support/TempFolder.h"
#include "tooling/SiteFolder.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

namespace {

using support::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// The real limits, shortened so a test that waits on a silent server is quick.
net::FetchOptions TestOptions()
{
    net::FetchOptions options = tv::Catalogue::DownloadOptions();
    options.connectTimeoutMs = 500;
    options.totalTimeoutMs = 1500;
    return options;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

tv::ChannelTable ThreeChannels()
{
    return tv::ChannelTable::Parse("3\r\nNews\r\n\r\n0\r\nCompass 24\r\nMusic\r\n\r\n0\r\nPulse Hits\r\n"
                                   "Music\r\n\r\n0\r\nVelvet Lounge\r\n");
}

} // namespace

TEST(Catalogue, DownloadOptionsAreTheProgramsLimits)
{
    const net::FetchOptions options = tv::Catalogue::DownloadOptions();
    EXPECT_EQ(options.connectTimeoutMs, 5000);
    EXPECT_EQ(options.connectAttempts, 3);
    EXPECT_EQ(options.maxBytes, 1024u);
    // No silent server may hold the program longer than three failed connects.
    EXPECT_LE(options.totalTimeoutMs, options.connectTimeoutMs * options.connectAttempts);
    EXPECT_GT(options.totalTimeoutMs, options.connectTimeoutMs);
}

TEST(Catalogue, ValueOfAReply)
{
    struct Case {
        std::string reply;
        std::string value;
    };
    const Case cases[] = {
        {"http://tv.example/live.m3u8\r\nsecond line\r\n", "http://tv.example/live.m3u8"},
        {"http://tv.example/live.m3u8", "http://tv.example/live.m3u8"},
        {"rtsp://a/b\rjunk", "rtsp://a/b"},
        {"rtsp://a/b\nsecond", "rtsp://a/b"},           // Unix line ends end the line too
        {"\r\nrtsp://a/b", "\r\nrtsp://a/b"},           // a line end at index 0 cuts nothing
        {"x\r\n", "x"},
        {"", ""},
        {"<!DOCTYPE html>\r\n<html><body>Not here</body></html>", ""},
        {"<!DOCTYP", ""},
        {"<!doctype html>", "<!doctype html>"},         // the rule is case-sensitive
        {"<html><body>404</body></html>", ""},
        {"junk<html>junk\r\n", ""},
        {"<HTML>", "<HTML>"},
        {"first\r\n<html>", "first"},                  // the page rule sees the first line only
        {std::string("rtsp://a/b\0<html>", 17), "rtsp://a/b"}, // text ends at a zero byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv::Catalogue::CatalogueValue(c.reply), c.value) << c.reply;
    }
}

TEST(Catalogue, AnAddressMustEndWithinTheReadWhenMoreFollows)
{
    const std::string full = "http://tv.example/" + std::string(1006, 'a'); // 1024 bytes
    struct Case {
        std::string reply; // what the one read took
        bool moreFollows;
        std::string value;
    };
    const Case cases[] = {
        {full, true, ""},    // the first 1024 bytes of a longer address
        {full, false, full}, // an address that is the whole answer
        {"http://tv.example/a\r\n" + std::string(1003, 'x'), true, "http://tv.example/a"},
        {"http://tv.example/a\n" + std::string(1004, 'x'), true, "http://tv.example/a"},
        {std::string("rtsp://a/b\0", 11) + std::string(1013, 'x'), true, "rtsp://a/b"},
        {"\r\n" + std::string(1022, 'x'), true, ""}, // a line end at index 0 ends no line
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 40) + (c.moreFollows ? " (more follows)" : ""));
        EXPECT_EQ(tv::Catalogue::CatalogueValue(c.reply, c.moreFollows), c.value);
    }
}

TEST(Catalogue, AReplyThatIsNoTextIsNoAddress)
{
    struct Case {
        std::string reply;
        std::string value;
    };
    const Case cases[] = {
        {"http://tv.example/\x01live", ""},
        {"http://tv.example/live\x7F", ""},
        {"\x1b[31mhttp://tv.example/live", ""},
        {std::string("RIFF\x24\x08\x00\x00WAVEfmt ", 16), ""}, // a media file, cut at its zero byte
        {"\x1f\x8b\x08\x00", ""},                                // a compressed page
        {"http://tv.example/a\tb", "http://tv.example/a\tb"},     // a tab is text
        {"http://tv.example/Cha\xC3\xAEne", "http://tv.example/Cha\xC3\xAEne"}, // so is UTF-8
        {"http://tv.example/live\r\n\x01\x02", "http://tv.example/live"},    // the second line is not read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv::Catalogue::CatalogueValue(c.reply), c.value) << c.reply;
    }
}

TEST(Catalogue, DownloadsFromAServer)
{
    const std::string longAddress = "http://tv.example/" + std::string(2000, 'a');
    const std::string fullRead = "http://tv.example/" + std::string(1006, 'b'); // 1024 bytes
    LoopbackHttpServer server([&](const std::string& path) -> Reply {
        if (path == "/kwb5/package0/1.ch") return LoopbackHttpServer::Answer(200, "http://tv.example/one.m3u8\r\nnext\r\n");
        if (path == "/kwb5/package0/2.ch") return LoopbackHttpServer::Answer(200, "rtmp://tv.example/two");
        if (path == "/kwb5/package0/3.ch")
            return LoopbackHttpServer::Answer(200, "<!DOCTYPE HTML PUBLIC>\r\n<html>maintenance</html>", "text/html");
        if (path == "/kwb5/package0/4.ch") return LoopbackHttpServer::Answer(200, "<html><body>moved</body></html>", "text/html");
        if (path == "/kwb5/package0/5.ch") return LoopbackHttpServer::Answer(404, "<html>Not Found</html>", "text/html");
        if (path == "/kwb5/package0/6.ch") return LoopbackHttpServer::Answer(404, "File not found");
        if (path == "/kwb5/package0/7.ch") return LoopbackHttpServer::Answer(200, longAddress);
        if (path == "/kwb5/package0/8.ch") return LoopbackHttpServer::Answer(503, "try later");
        if (path == "/kwb5/package0/9.ch")
            return LoopbackHttpServer::Answer(302, "", "text/plain", "Location: /kwb5/package0/2.ch\r\n");
        if (path == "/kwb5/package0/7.rd") return LoopbackHttpServer::Answer(200, "http://radio.example/seven\r\n");
        if (path == "/kwb5/package0/10.ch") return LoopbackHttpServer::Answer(200, fullRead);
        if (path == "/kwb5/package0/11.ch") return LoopbackHttpServer::Answer(200, fullRead + "\r\n");
        if (path == "/kwb5/package0/12.ch") return LoopbackHttpServer::Answer(200, fullRead.substr(1) + "\r\nnext");
        return LoopbackHttpServer::Answer(404, "");
    });
    tv::Catalogue catalogue(server.BaseUrl(), TestOptions());

    struct Case {
        int kind, number;
        std::string value;
    };
    const Case cases[] = {
        {tv::kTvChannel, 1, "http://tv.example/one.m3u8"},
        {tv::kTvChannel, 2, "rtmp://tv.example/two"},
        {tv::kTvChannel, 3, ""},  // document-type line
        {tv::kTvChannel, 4, ""},  // "<html>" in the first line
        {tv::kTvChannel, 5, ""},  // 404 with an error page
        {tv::kTvChannel, 6, ""},  // 404 with a plain body: an error all the same
        {tv::kTvChannel, 7, ""},  // an address longer than the one read of 1024 bytes is not cut to fit
        {tv::kTvChannel, 8, ""},
        {tv::kTvChannel, 9, "rtmp://tv.example/two"},
        {tv::kTvChannel, 10, fullRead},           // an address that fills the read exactly
        {tv::kTvChannel, 11, ""},                 // its line end falls outside the read
        {tv::kTvChannel, 12, fullRead.substr(1)}, // its line end is the read's last byte
        {tv::kRadioStation, 7, "http://radio.example/seven"},
        {tv::kTvChannel, 99, ""},
        {2, 1, ""},               // no such kind: nothing is fetched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.number));
        EXPECT_EQ(catalogue.DownloadCatalogueText(c.kind, c.number), c.value);
    }
    const std::vector<std::string> paths = server.Paths();
    const std::vector<std::string> expected = {
        "/kwb5/package0/1.ch", "/kwb5/package0/2.ch", "/kwb5/package0/3.ch", "/kwb5/package0/4.ch",
        "/kwb5/package0/5.ch", "/kwb5/package0/6.ch", "/kwb5/package0/7.ch", "/kwb5/package0/8.ch",
        "/kwb5/package0/9.ch", "/kwb5/package0/2.ch", "/kwb5/package0/10.ch", "/kwb5/package0/11.ch",
        "/kwb5/package0/12.ch", "/kwb5/package0/7.rd", "/kwb5/package0/99.ch",
    };
    EXPECT_EQ(paths, expected);
}

TEST(Catalogue, ChannelStreamGoesByNameToPositionPlusOne)
{
    LoopbackHttpServer server([](const std::string& path) -> Reply {
        return LoopbackHttpServer::Answer(200, "stream for " + path + "\r\n");
    });
    tv::Catalogue catalogue(server.BaseUrl(), TestOptions());
    catalogue.SetChannels(ThreeChannels());

    EXPECT_EQ(catalogue.FetchChannelStream("Velvet Lounge"), "stream for /kwb5/package0/3.ch");
    EXPECT_EQ(catalogue.FetchChannelStream("Compass 24"), "stream for /kwb5/package0/1.ch");
    // No record of that name: nothing is downloaded at all.
    EXPECT_EQ(catalogue.FetchChannelStream("velvet lounge"), "");
    EXPECT_EQ(catalogue.FetchChannelStream("Nowhere"), "");
    EXPECT_EQ(server.Paths().size(), 2u);

    EXPECT_EQ(catalogue.Groups().Names(), (std::vector<std::string>{"News", "Music"}));
    EXPECT_EQ(catalogue.Channels()[2].commandNumber, 2);
    EXPECT_EQ(catalogue.Channels()[2].groupIndex, 1);
}

TEST(Catalogue, UnreachableSitesGiveNothingInBoundedTime)
{
    {
        // Refused: every attempt fails at once.
        tv::Catalogue catalogue("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::RefusingPort()) + "/",
                                TestOptions());
        EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kTvChannel, 1), "");
    }
    {
        // Takes the connection and never answers: the budget ends the wait.
        LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Silent(); });
        tv::Catalogue catalogue(server.BaseUrl(), TestOptions());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kTvChannel, 1), "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(server.Connections(), 1);
    }
    {
        // Hangs up twice before answering: the third attempt gets through.
        std::atomic<int> seen{0};
        LoopbackHttpServer server([&](const std::string&) -> Reply {
            if (seen++ < 2) return LoopbackHttpServer::HangUp();
            return LoopbackHttpServer::Answer(200, "udp://239.0.0.1:1234\r\n");
        });
        tv::Catalogue catalogue(server.BaseUrl(), TestOptions());
        EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kTvChannel, 4), "udp://239.0.0.1:1234");
        EXPECT_EQ(server.Connections(), 3);
    }
}

TEST(Catalogue, SiteOnDisk)
{
    support::TempFolder folder;
    const tv::SiteFolder site(folder.Path() + "/my site");
    ASSERT_TRUE(site.WriteCatalogueFile(tv::kTvChannel, 12, "av://lavfi:testsrc2"));
    ASSERT_TRUE(site.WriteCatalogueFile(tv::kRadioStation, 3, "http://radio.example/3"));
    std::string error;
    EXPECT_FALSE(site.WriteCatalogueFile(tv::kTvChannel, 13, "a\r\nb", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(site.WriteCatalogueFile(tv::kTvChannel, 14, ""));
    EXPECT_FALSE(site.WriteCatalogueFile(5, 1, "x"));
    ASSERT_TRUE(site.WritePages());

    EXPECT_EQ(ReadFile(folder.Path() + "/my site/kwb5/package0/12.ch"), "av://lavfi:testsrc2\r\n");

    tv::Catalogue catalogue(site.BaseUrl(), TestOptions());
    EXPECT_EQ(catalogue.SiteBase().substr(0, 8), "file:///");
    EXPECT_NE(catalogue.SiteBase().find("my%20site/"), std::string::npos);
    EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kTvChannel, 12), "av://lavfi:testsrc2");
    EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kRadioStation, 3), "http://radio.example/3");
    EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kTvChannel, 13), "");

    // Every page the program opens on this site exists, and the help parts are there.
    for (const char* page : {"kwb5/help.php?source=tvcontrolhelp", "kwb5/help.php?source=stereocontrolhelp",
                             "kwb5/website.php?source=stereocontrolhelp", "cdplayer/"}) {
        SCOPED_TRACE(page);
        const std::string url = catalogue.PageUrl(page);
        const auto hash = url.find('#');
        std::string file = url.substr(7, hash == std::string::npos ? std::string::npos : hash - 7);
        for (std::size_t at; (at = file.find("%20")) != std::string::npos;) file.replace(at, 3, " ");
        const std::string html = ReadFile(file);
        ASSERT_FALSE(html.empty()) << file;
        if (hash != std::string::npos) {
            EXPECT_NE(html.find("id=\"" + url.substr(hash + 1) + "\""), std::string::npos);
        }
    }
}

TEST(Catalogue, LastChannelFileHoldsTheNameAlone)
{
    support::TempFolder folder;
    const std::string file = folder.Path("tv.dat");
    tv::Catalogue catalogue;
    catalogue.SetSettingsFolder(shell::SettingsFolder(folder.Path()));
    EXPECT_EQ(catalogue.LastChannel(), "");
    for (const std::string name : {"Velvet Lounge", "Pulse Hits", "X", "Caf\xe9 T\xe9l\xe9 #1"}) {
        catalogue.SaveLastChannel(name);
        EXPECT_EQ(catalogue.LastChannel(), name);
        EXPECT_EQ(ReadFile(file), name); // no length, no line end, no terminator
    }
    catalogue.SaveLastChannel("");
    EXPECT_EQ(ReadFile(file), "");

    // A folder where the file should be: the name is kept, nothing is reported.
    ::unlink(file.c_str());
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    catalogue.SaveLastChannel("Moonbeam");
    EXPECT_EQ(catalogue.LastChannel(), "Moonbeam");

    // Without a settings folder the name is kept and written nowhere.
    tv::Catalogue nowhere;
    nowhere.SaveLastChannel("Drift");
    EXPECT_EQ(nowhere.LastChannel(), "Drift");
    EXPECT_FALSE(std::ifstream("tv.dat").good()) << "written to the current folder";
}
