#pragma once
#include <string>
#include <string_view>

#include "platform/net/Fetch.h"
#include "platform/shell/SettingsFolder.h"
#include "tv/ChannelTable.h"
#include "tv/GroupList.h"

namespace skin {
struct PackIndex;
}

namespace tv {

inline constexpr const char* kLastChannelFile = "tv.dat";

// The TV side's process-wide values in one place: the site base, the channel
// table with its group list, and the last channel started. The application
// owns one; a test builds its own.
class Catalogue {
public:
    // Limits of a catalogue download: connections are tried 3 times with 5 s
    // each, the whole download (every attempt, redirects and the reply) gets
    // 15 s, and one read of 1024 bytes is all that is taken.
    static net::FetchOptions DownloadOptions();

    explicit Catalogue(std::string siteBase = {}, net::FetchOptions options = DownloadOptions());

    const std::string& SiteBase() const { return m_siteBase; }
    void SetSiteBase(std::string siteBase) { m_siteBase = std::move(siteBase); }
    // Tests shorten the time-outs here; the program keeps the defaults.
    net::FetchOptions& Options() { return m_options; }
    const net::FetchOptions& Options() const { return m_options; }

    // Reads "channels.tv" from the pack, numbers the records and lists the groups.
    void LoadChannels(const skin::PackIndex& pack);
    void SetChannels(ChannelTable table);
    const ChannelTable& Channels() const { return m_channels; }
    const GroupList& Groups() const { return m_groups; }

    // The stream address in catalogue file `number` of `kind`: its first line,
    // or empty when the file cannot be had or is an error page. It waits for
    // the server: the windows ask through a CatalogueLookup instead.
    std::string DownloadCatalogueText(int kind, int number) const;
    // The stream of the first channel named `name`; empty when there is none.
    std::string FetchChannelStream(std::string_view name) const;

    // The folder "tv.dat" is written to; without one it is not written.
    void SetSettingsFolder(shell::SettingsFolder folder) { m_settings = std::move(folder); }
    // Remembers the channel and writes its name, and nothing else, to "tv.dat"
    // in the settings folder. A failed write is not reported.
    void SaveLastChannel(std::string_view name);
    const std::string& LastChannel() const { return m_lastChannel; }

    // A page of the site, see SitePageUrl.
    std::string PageUrl(std::string_view page) const;

    // What a catalogue reply means: its first line, unless the reply is an
    // error page ("<html>" anywhere, or starting "<!DOCTYP") or that line is
    // no text (control bytes other than tab), then nothing.
    // `moreFollows`: the server had more to send than the one read took, so
    // a first line that does not end within the read is cut short: nothing.
    static std::string CatalogueValue(std::string_view reply, bool moreFollows = false);
    // The value of a whole download: CatalogueValue of what came, nothing
    // when the download failed.
    static std::string ReplyValue(const net::FetchResult& reply);

private:
    std::string m_siteBase;
    net::FetchOptions m_options;
    ChannelTable m_channels;
    GroupList m_groups;
    std::string m_lastChannel;
    shell::SettingsFolder m_settings;
};

} // namespace tv
