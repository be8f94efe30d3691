/*
 * Builds a site on disk that can serve as the player's site base: one-line catalogue files holding
 * stream addresses, plus four fixed HTML pages wrapped in a shared page frame. Every write goes
 * through WriteFile, which appends the relative path to the root, creates any missing folders,
 * hands the bytes to shell::WriteFileAtomically and reports the full path on failure. The
 * constructor makes the root end in '/', so appending a relative path always gives a well-formed
 * path.
 */
#include "tooling/SiteFolder.h"

#include "platform/shell/Files.h"
#include "platform/shell/Paths.h"
#include "tv/SiteAddress.h"

namespace tv {

namespace {

// One inline style sheet placed in every page's head, so no page refers to a style file of its
// own.
constexpr std::string_view kStyle =
    "<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;background:#10161f;"
    "color:#dde4ee;line-height:1.5}h1,h2{color:#8fc3ff}code,kbd{background:#243042;padding:0 .3em;"
    "border-radius:3px}table{border-collapse:collapse}td{padding:.15em .8em .15em 0;vertical-align:top}"
    "a{color:#8fc3ff}</style>";

std::string Page(std::string_view title, std::string_view body)
{
    // Title and body go in as they are, with no escaping, so the body must already be HTML; here
    // only fixed strings are passed.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + std::string(title) +
           "</title>\n" + std::string(kStyle) + "\n</head>\n<body>\n" + std::string(body) + "</body>\n</html>\n";
}

// The "channels" id is the target of the home page's second link, and of the "#channels" link
// inside this page's own text.
constexpr std::string_view kHelp = R"(<h1>Vantoro help</h1>
<p>Vantoro plays internet TV channels, internet radio stations and audio CDs. This page comes with
the program, so it is here even without a network.</p>

<h2 id="tvcontrolhelp">Watching TV</h2>
<p>Rest the mouse on the logo of the control panel and the channel menu opens: pick a channel and
it starts in the video area. The channel tree and the group list of the control panel lead to the
same channels. Three preset buttons start your favourite channels at once.</p>
<table>
<tr><td><kbd>Ctrl</kbd>+<kbd>1</kbd> to <kbd>3</kbd></td><td>play TV preset 1 to 3</td></tr>
<tr><td><kbd>F1</kbd></td><td>full screen on or off</td></tr>
<tr><td><kbd>F2</kbd></td><td>show or hide the player controls</td></tr>
<tr><td><kbd>F3</kbd></td><td>hide the control panel</td></tr>
<tr><td><kbd>F4</kbd></td><td>switch to the stereo side and back</td></tr>
<tr><td><kbd>F5</kbd></td><td>small TV: a small picture that stays on top of other windows</td></tr>
<tr><td><kbd>F6</kbd>, <kbd>Ctrl</kbd>+<kbd>M</kbd></td><td>minimise or restore</td></tr>
<tr><td><kbd>F7</kbd>, <kbd>Ctrl</kbd>+<kbd>F4</kbd></td><td>exit</td></tr>
<tr><td><kbd>F9</kbd>, <kbd>F10</kbd></td><td>this help</td></tr>
</table>
<p>The volume and colour sliders are remembered between runs, and so is the last channel.</p>

<h2 id="stereocontrolhelp">The stereo side</h2>
<p>Press <kbd>F4</kbd> or the Stereo button to slide over to the radio, the CD player and the
equalizer; "Go to TV Screen" slides back.</p>
<table>
<tr><td><kbd>Ctrl</kbd>+<kbd>1</kbd> to <kbd>6</kbd></td><td>play radio preset 1 to 6</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>S</kbd></td><td>stop the radio</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>P</kbd></td><td>CD: play or resume</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>X</kbd></td><td>CD: stop</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>N</kbd>, <kbd>Ctrl</kbd>+<kbd>B</kbd></td><td>CD: next and previous track</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>E</kbd></td><td>CD: open or close the tray</td></tr>
</table>

<h2 id="channels">Where the channels come from</h2>
<p>The names and groups of the channels travel inside the interface pack. When you pick one, Vantoro
asks the site for the channel's stream: the first line of <code>kwb5/package0/N.ch</code> below the
site address, where N is the channel's place in the list (N.rd for radio station N). The channels
that come with the program are test cards that the player draws itself.</p>
<p>To watch real channels, turn an M3U playlist into channels and a site of your own:</p>
<pre><code>vantoro-pack import-m3u LIST.m3u --pack Interface/kwb.int --site ~/my-site</code></pre>
<p>and point Vantoro at it with the line <code>site_base = file:///home/you/my-site/</code> in
<code>~/.config/vantoro/vantoro.conf</code> (or any web server that serves the same folders).</p>
<p>Radio stations come the same way, from an M3U or PLS playlist, into the station list and the
same site:</p>
<pre><code>vantoro-pack import-m3u STATIONS.pls --radio --pack Interface/kwb.int --site ~/my-site</code></pre>
)";

// The links are relative to the site root, because this body is written as the root's index.html.
constexpr std::string_view kHome = R"(<h1>Vantoro</h1>
<p>A skinned media centre for internet TV, internet radio and audio CDs, in one window that looks
like an appliance.</p>
<p>You are looking at the site that comes with the program. It holds the stream addresses of the
bundled test channels and these pages, and needs no network.</p>
<ul>
<li><a href="kwb5/help.html">Help</a></li>
<li><a href="kwb5/help.html#channels">Bringing in your own channels</a></li>
</ul>
)";

constexpr std::string_view kWebSite = R"(<h1 id="stereocontrolhelp">Vantoro</h1>
<p>A skinned media centre for internet TV, internet radio and audio CDs.</p>
<p>This is the site that comes with the program; see the <a href="help.html">help</a> for the keys
and for bringing in channels of your own.</p>
)";

// This page is written to cdplayer/index.html, so "../" climbs back to the root before going into
// kwb5.
constexpr std::string_view kCdPlayer = R"(<h1>The CD player</h1>
<p>Put an audio CD in the drive and Vantoro finds its tracks and, with a network, the titles and the
album cover. <kbd>Ctrl</kbd>+<kbd>P</kbd> plays, <kbd>Ctrl</kbd>+<kbd>X</kbd> stops,
<kbd>Ctrl</kbd>+<kbd>N</kbd> and <kbd>Ctrl</kbd>+<kbd>B</kbd> skip, <kbd>Ctrl</kbd>+<kbd>E</kbd>
opens the tray.</p>
<p><a href="../kwb5/help.html">More help</a></p>
)";

} // namespace

SiteFolder::SiteFolder(std::string root) : m_root(std::move(root))
{
    // "site" becomes "site/", "site/" is left as it is, and an empty root becomes "/".
    if (m_root.empty() || m_root.back() != '/') m_root += '/';
}

std::string SiteFolder::BaseUrl() const
{
    return FileUrl(m_root);
}

bool SiteFolder::WriteFile(const std::string& relative, std::string_view data, std::string* error) const
{
    const std::string path = m_root + relative;
    // m_root ends in '/', so a slash is always found. With root "site/", "kwb5/help.html" gives
    // the folder "site/kwb5", and "index.html" gives "site".
    const auto slash = path.rfind('/');
    // Because of the short-circuit, the file is written only after its folders exist.
    if (!shell::MakeFolders(path.substr(0, slash)) || !shell::WriteFileAtomically(path, data.data(), data.size())) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool SiteFolder::WriteCatalogueFile(int kind, int number, std::string_view address, std::string* error) const
{
    // An empty path means CatalogueFilePath knows no file for this kind.
    const std::string relative = CatalogueFilePath(kind, number);
    if (relative.empty()) {
        if (error) *error = "no catalogue kind " + std::to_string(kind);
        return false;
    }
    // The view is given length 3 so that the NUL counts as a character. Built from the bare
    // literal, the set would stop at the zero and hold only CR and LF.
    if (address.empty() || address.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        if (error) *error = "not a one-line address for " + relative;
        return false;
    }
    // A reader that takes only the first line, such as Catalogue::CatalogueValue, stops at the CR.
    // Because of the check above, the address is that whole first line.
    return WriteFile(relative, std::string(address) + "\r\n", error);
}

bool SiteFolder::WritePages(std::string* error) const
{
    // The && chain stops at the first page that fails. Pages written before it stay on disk, later
    // ones are not written, and the error names the failed path.
    return WriteFile("index.html", Page("Vantoro", kHome), error) &&
           WriteFile(std::string(kSiteFolder) + "/help.html", Page("Vantoro help", kHelp), error) &&
           WriteFile(std::string(kSiteFolder) + "/website.html", Page("Vantoro", kWebSite), error) &&
           WriteFile("cdplayer/index.html", Page("Vantoro CD player", kCdPlayer), error);
}

} // namespace tv
