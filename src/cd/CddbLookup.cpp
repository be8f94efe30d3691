/*
 * Looks a disc up over CDDB and keeps the entry texts of recent discs in a small cache, keyed by
 * disc id, with the most recently used first. LookUp computes the id and answers from the cache
 * when it can. Otherwise it asks for sites, queries, reads the first match and stores the text.
 * Only the cache is guarded by the mutex and the network calls run unlocked, so two threads may
 * fetch the same disc at once.
 */
#include "cd/CddbLookup.h"

#include <vector>

namespace cd {

CddbLookup::CddbLookup(CddbClientSettings settings, CddbSite server)
    : m_settings(std::move(settings)), m_server(std::move(server))
{
}

std::optional<std::string> CddbLookup::Cached(std::uint32_t discId)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first != discId) continue;
        // A hit moves to the front, so the least recently used entries are the ones that drop off
        // the back.
        m_cache.splice(m_cache.begin(), m_cache, it);
        return m_cache.front().second;
    }
    return std::nullopt;
}

void CddbLookup::Remember(std::uint32_t discId, const std::string& text)
{
    std::lock_guard lock(m_mutex);
    // Dropping any older copy first keeps one entry per id when two lookups of the same disc
    // finish; the pop below holds the list at kCachedDiscs.
    std::erase_if(m_cache, [discId](const auto& kept) { return kept.first == discId; });
    m_cache.emplace_front(discId, text);
    if (m_cache.size() > kCachedDiscs) m_cache.pop_back();
}

std::optional<CddbLookupResult> CddbLookup::LookUp(const TableOfContents& toc, const std::atomic<bool>* cancel)
{
    const std::optional<std::uint32_t> discId = ComputeDiscId(toc);
    if (!discId) return std::nullopt;
    CddbLookupResult result;
    result.discId = *discId;
    if (std::optional<std::string> text = Cached(*discId)) {
        result.text = std::move(*text);
        result.entry = ParseEntry(result.text);
        result.fromCache = true;
        return result;
    }

    CddbClient client(m_settings, cancel);
    // Today's servers often answer "sites" with an error or list no http
    // site: the configured server is then asked itself.
    std::vector<CddbSite> sites;
    CddbSite site = m_server;
    // Of the failures here, only a cancellation ends the lookup; otherwise site stays m_server.
    if (client.GetSites(m_server, sites) && !sites.empty()) site = sites.front();
    else if (client.LastError() == CddbError::Cancelled) return std::nullopt;

    std::vector<CddbMatch> matches;
    if (!client.Query(site, *discId, toc, matches)) return std::nullopt;
    if (!client.Read(site, matches.front().category, matches.front().discId, result.text)) return std::nullopt;
    Remember(*discId, result.text);
    result.entry = ParseEntry(result.text);
    return result;
}

} // namespace cd
