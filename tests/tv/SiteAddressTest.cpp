/*
 * Checks how site addresses are built: catalogue URLs for TV channels and radio stations, page
 * URLs that on a file base turn a .php query into a static .html page with the source parameter as
 * fragment, percent-encoded file URLs made from local paths, and the site base taken from the
 * bundled default, the config or the VANTORO_SITE_BASE variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/shell/Config.h"
#include "tv/SiteAddress.h"

TEST(SiteAddress, CatalogueUrls)
{
    // A TV channel is expected to end in .ch and a radio station in .rd, with the number placed as
    // given.
    EXPECT_EQ(tv::CatalogueUrl("http://site.example/", tv::kTvChannel, 12), "http://site.example/kwb5/package0/12.ch");
    EXPECT_EQ(tv::CatalogueUrl("http://site.example/", tv::kRadioStation, 7), "http://site.example/kwb5/package0/7.rd");
    EXPECT_EQ(tv::CatalogueUrl("file:///opt/site/", tv::kTvChannel, 1), "file:///opt/site/kwb5/package0/1.ch");
    // Any other kind, such as 3 or -1, is expected to give an empty string rather than a URL.
    EXPECT_EQ(tv::CatalogueUrl("http://site.example/", 3, 1), "");
    EXPECT_EQ(tv::CatalogueUrl("http://site.example/", -1, 1), "");
}

TEST(SiteAddress, PagesOnAServerAndOnDisk)
{
    struct Case {
        const char* base;
        const char* page;
        const char* url;
    };
    // On http and https bases the page is appended unchanged. On a file base, a .php page becomes
    // .html with only the source parameter kept as the fragment, and no query or an empty one
    // gives no fragment. A path that is empty or ends in a slash gets index.html.
    const Case cases[] = {
        {"http://s.example/", "kwb5/help.php?source=tvcontrolhelp", "http://s.example/kwb5/help.php?source=tvcontrolhelp"},
        {"https://s.example/", "cdplayer/", "https://s.example/cdplayer/"},
        {"file:///opt/site/", "kwb5/help.php?source=tvcontrolhelp", "file:///opt/site/kwb5/help.html#tvcontrolhelp"},
        {"file:///opt/site/", "kwb5/website.php?source=stereocontrolhelp",
         "file:///opt/site/kwb5/website.html#stereocontrolhelp"},
        {"file:///opt/site/", "kwb5/help.php?a=1&source=x&b=2", "file:///opt/site/kwb5/help.html#x"},
        {"file:///opt/site/", "kwb5/help.php", "file:///opt/site/kwb5/help.html"},
        {"file:///opt/site/", "kwb5/help.php?", "file:///opt/site/kwb5/help.html"},
        {"file:///opt/site/", "cdplayer/", "file:///opt/site/cdplayer/index.html"},
        {"file:///opt/site/", "", "file:///opt/site/index.html"},
        {"file:///opt/site/", "notes.txt", "file:///opt/site/notes.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(tv::SitePageUrl(c.base, c.page), c.url) << c.base << c.page;
}

TEST(SiteAddress, FileUrlsAreEncoded)
{
    EXPECT_EQ(tv::FileUrl("/opt/vantoro/site/"), "file:///opt/vantoro/site/");
    // Space, percent, hash and question mark are each percent-encoded, as are both bytes of a
    // UTF-8 character in upper-case hex, so no part of the path can be read as a query or
    // fragment.
    EXPECT_EQ(tv::FileUrl("/home/a b/100%/#x?y"), "file:///home/a%20b/100%25/%23x%3Fy");
    EXPECT_EQ(tv::FileUrl("/caf\xc3\xa9/"), "file:///caf%C3%A9/");
    // A relative path is expected to become an absolute file URL; only the prefix and the kept
    // tail are checked, not the folders in between.
    const std::string relative = tv::FileUrl("site/");
    EXPECT_EQ(relative.substr(0, 8), "file:///");
    EXPECT_EQ(relative.substr(relative.size() - 6), "/site/");
}

TEST(SiteAddress, ConfiguredBase)
{
    shell::Config config;
    const std::string bundled = tv::ConfiguredSiteBase(config);
    EXPECT_EQ(bundled, tv::DefaultSiteBase());
    EXPECT_EQ(bundled.substr(0, 8), "file:///");
    EXPECT_EQ(bundled.back(), '/');

    // A configured base without a trailing slash is expected to gain one.
    config.Parse("site_base = http://127.0.0.1:8080\n");
    EXPECT_EQ(tv::ConfiguredSiteBase(config), "http://127.0.0.1:8080/");
    ::setenv("VANTORO_SITE_BASE", "file:///tmp/other/", 1);
    EXPECT_EQ(tv::ConfiguredSiteBase(config), "file:///tmp/other/");
    ::unsetenv("VANTORO_SITE_BASE");
}
