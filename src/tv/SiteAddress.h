#pragma once
#include <string>
#include <string_view>

namespace shell {
class Config;
}

namespace tv {

// Catalogue kinds: what a downloaded file names the stream of.
constexpr int kTvChannel = 0;   // "<site base>kwb5/package0/<n>.ch"
constexpr int kRadioStation = 1; // "<site base>kwb5/package0/<n>.rd"

// Folders below the site base that hold the catalogue files.
constexpr std::string_view kSiteFolder = "kwb5";
constexpr std::string_view kPackageFolder = "package0";

// Address of catalogue file `number` of `kind` below `siteBase` (which ends in
// '/'); empty for a kind we do not know.
std::string CatalogueUrl(std::string_view siteBase, int kind, int number);

// Path of that file inside a site folder on disk ("kwb5/package0/12.ch").
std::string CatalogueFilePath(int kind, int number);

// Address of one of the site's pages, such as "kwb5/help.php?source=tvcontrolhelp".
// A web server answers the query itself. A site on disk has no server to run
// pages, so it carries a plain page instead: "help.php?source=x" there is
// "help.html#x", the part of the bundled help page about x, and a folder
// "x/" is "x/index.html".
std::string SitePageUrl(std::string_view siteBase, std::string_view page);

// A file:// URL for a local path, bytes other than letters, digits, '/' and
// "-._~" percent-encoded. Relative paths are taken from the current folder.
std::string FileUrl(std::string_view path);

// The site that ships with the program: the folder "site" beside the
// executable or, installed, beside the folder of the interface pack. A file:// URL
// ending in '/'.
std::string DefaultSiteBase();

// The "site_base" setting (vantoro.conf or VANTORO_SITE_BASE), else the
// bundled site; always ending in '/'.
std::string ConfiguredSiteBase(const shell::Config& config);

} // namespace tv
