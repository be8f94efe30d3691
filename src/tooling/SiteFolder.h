#pragma once
#include <string>
#include <string_view>

namespace tv {

// A site on disk, usable as a site base through its file:// URL: the
// catalogue files below kwb5/package0 and the plain pages that stand in for
// the web site's help and home pages.
class SiteFolder {
public:
    explicit SiteFolder(std::string root);

    const std::string& Root() const { return m_root; }
    std::string BaseUrl() const;

    // Writes the catalogue file of `kind` and `number`: the address and CR LF.
    // An address holding a line end could smuggle in lines of its own, and is refused.
    bool WriteCatalogueFile(int kind, int number, std::string_view address, std::string* error = nullptr) const;

    // The help page (with a part for each control panel), the home page and
    // the CD player page, where SitePageUrl sends a site on disk.
    bool WritePages(std::string* error = nullptr) const;

private:
    bool WriteFile(const std::string& relative, std::string_view data, std::string* error) const;

    std::string m_root; // ends in '/'
};

} // namespace tv
