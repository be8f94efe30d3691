// A catalogue answer as the TV side fetches it: the reply is served as
// catalogue file 1 of a site on disk, read through the real download (one
// read of 1024 bytes), and what the rules make of it goes to the player's
// address check, as a channel start does.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/media/StreamUrlPolicy.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string site = [] {
        const std::string root = fuzz::ScratchPath("site");
        std::filesystem::create_directories(
            std::filesystem::path(root + "/" + tv::CatalogueFilePath(tv::kTvChannel, 1)).parent_path());
        return root;
    }();
    static const tv::Catalogue catalogue(tv::FileUrl(site) + "/");
    fuzz::WriteWholeFile(site + "/" + tv::CatalogueFilePath(tv::kTvChannel, 1), data, size);

    const std::string value = catalogue.DownloadCatalogueText(tv::kTvChannel, 1);
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (value.size() > tv::Catalogue::DownloadOptions().maxBytes) fuzz::Fail("a value of %zu bytes", value.size());
    if (reply.substr(0, value.size()) != value) fuzz::Fail("the value is not the start of the reply");
    if (value.find('\0') != std::string::npos) fuzz::Fail("the value holds a zero byte");
    if (value.find("<html>") != std::string::npos) fuzz::Fail("an error page gave a value");
    (void)media::StreamUrlPolicy::Refusal(value);
    return 0;
}
