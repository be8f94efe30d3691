#include "tv/Catalogue.h"

#include "tv/SiteAddress.h"

namespace tv {

net::FetchOptions Catalogue::DownloadOptions()
{
    net::FetchOptions options;
    options.connectTimeoutMs = 5000;
    options.connectAttempts = 3;
    // A server that takes the connection and then says nothing must not hold
    // the program longer than three failed connects would.
    options.totalTimeoutMs = 15000;
    options.maxBytes = 1024;
    return options;
}

Catalogue::Catalogue(std::string siteBase, net::FetchOptions options)
    : m_siteBase(std::move(siteBase)), m_options(std::move(options))
{
}

void Catalogue::LoadChannels(const skin::PackIndex& pack)
{
    SetChannels(ChannelTable::LoadChannelTable(pack));
}

void Catalogue::SetChannels(ChannelTable table)
{
    m_channels = std::move(table);
    m_channels.Number();
    m_groups = GroupList::Build(m_channels.Records());
}

std::string Catalogue::CatalogueValue(std::string_view reply, bool moreFollows)
{
    bool lineEnded = false;
    // The reply is text: a zero byte ends it.
    if (const auto zero = reply.find('\0'); zero != std::string_view::npos) {
        reply = reply.substr(0, zero);
        lineEnded = true;
    }
    // Only the first line is the address. A bare LF ends it too, so a file
    // saved with Unix line ends does not hand the player its second line.
    if (const auto end = reply.find_first_of("\r\n"); end != std::string_view::npos && end >= 1) {
        reply = reply.substr(0, end);
        lineEnded = true;
    }
    // The first part of a longer address is another address, and it may well
    // play something the server never named.
    if (moreFollows && !lineEnded) return {};
    if (reply.find("<html>") != std::string_view::npos || reply.substr(0, 8) == "<!DOCTYP") return {};
    // An address is text. Control bytes say the server sent something else
    // (a media file, a compressed page, noise), and that is no address.
    for (const char c : reply) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F) return {};
    }
    return std::string(reply);
}

std::string Catalogue::DownloadCatalogueText(int kind, int number) const
{
    const std::string url = CatalogueUrl(m_siteBase, kind, number);
    if (url.empty()) return {};
    return ReplyValue(net::Fetch(url, m_options));
}

std::string Catalogue::ReplyValue(const net::FetchResult& reply)
{
    if (!reply.Ok()) return {};
    return CatalogueValue(reply.body, reply.truncated);
}

std::string Catalogue::FetchChannelStream(std::string_view name) const
{
    const int position = m_channels.FindChannelByName(name);
    if (position < 0) return {};
    return DownloadCatalogueText(kTvChannel, position + 1);
}

void Catalogue::SaveLastChannel(std::string_view name)
{
    m_lastChannel = std::string(name);
    (void)m_settings.WriteBytes(kLastChannelFile, m_lastChannel.data(), m_lastChannel.size());
}

std::string Catalogue::PageUrl(std::string_view page) const
{
    return SitePageUrl(m_siteBase, page);
}

} // namespace tv
