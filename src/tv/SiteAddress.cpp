#include "tv/SiteAddress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/Ascii.h"
#include "platform/base/PercentEncode.h"
#include "platform/shell/Config.h"
#include "platform/shell/Paths.h"

namespace tv {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string text)
{
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::string ParentFolder(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The slash is kept: "a/b/c" gives "a/b/", and a bare name gives "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

std::string CatalogueFilePath(int kind, int number)
{
    // Any other kind leaves the extension null, so the path and CatalogueUrl are both empty.
    const char* extension = kind == kTvChannel ? ".ch" : kind == kRadioStation ? ".rd" : nullptr;
    if (!extension) return {};
    return std::string(kSiteFolder) + "/" + std::string(kPackageFolder) + "/" + std::to_string(number) + extension;
}

std::string CatalogueUrl(std::string_view siteBase, int kind, int number)
{
    const std::string path = CatalogueFilePath(kind, number);
    return path.empty() ? std::string() : std::string(siteBase) + path;
}

std::string SitePageUrl(std::string_view siteBase, std::string_view page)
{
    if (siteBase.substr(0, 7) != "file://") return std::string(siteBase) + std::string(page);

    std::string_view path = page;
    std::string_view query;
    if (const auto mark = page.find('?'); mark != std::string_view::npos) {
        path = page.substr(0, mark);
        query = page.substr(mark + 1);
    }
    std::string local(path);
    // "help.php" becomes "help.html"; an empty path or a folder path ending in '/' then gets
    // "index.html".
    if (local.size() >= 4 && local.compare(local.size() - 4, 4, ".php") == 0) local.replace(local.size() - 4, 4, ".html");
    if (local.empty() || local.back() == '/') local += "index.html";

    std::string section;
    // "source=tvcontrolhelp&x=1" -> "tvcontrolhelp"
    for (std::size_t start = 0; start <= query.size();) {
        const auto end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        if (pair.substr(0, 7) == "source=") section = std::string(pair.substr(7));
        start = end + 1;
    }
    std::string url = std::string(siteBase) + local;
    if (!section.empty()) url += "#" + section;
    return url;
}

std::string FileUrl(std::string_view path)
{
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        char cwd[4096];
        // If getcwd fails, the path is taken from the root folder.
        absolute = WithSlash(::getcwd(cwd, sizeof cwd) ? cwd : "/") + absolute;
    }
    return "file://" + base::PercentEncode(absolute, "/");
}

std::string DefaultSiteBase()
{
    std::string folder = shell::ExecutableFolder() + "site/";
    if (!IsFolder(folder)) {
        // Installed: the pack is <data>/Interface/kwb.int and the site <data>/site.
        const std::string packFolder = ParentFolder(shell::FindPackPath());
        // Drops packFolder's trailing '/' and takes the parent again: "/d/Interface/" becomes
        // "/d/" and then "/d/site/".
        const std::string installed = ParentFolder(packFolder.substr(0, packFolder.size() - 1)) + "site/";
        if (IsFolder(installed)) folder = installed;
    }
    return WithSlash(FileUrl(folder));
}

std::string ConfiguredSiteBase(const shell::Config& config)
{
    std::string base = config.Get("site_base");
    if (base.empty()) return DefaultSiteBase();
    // A configured base is kept as written; only a missing final '/' is added.
    return WithSlash(std::move(base));
}

} // namespace tv
