#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "cd/CddbClient.h"
#include "cd/CddbEntry.h"
#include "cd/DiscId.h"

namespace cd {

// What a lookup found for a disc: its entry as the server sent it, and read.
struct CddbLookupResult {
    std::uint32_t discId = 0;
    std::string text;
    CddbEntry entry;
    bool fromCache = false;
};

// The CD player's lookup of a disc: sites, query, read, with the entries of
// the discs already found kept, so the same disc again costs no traffic.
// Safe to call from several threads at once (each call makes its own client).
class CddbLookup {
public:
    static constexpr std::size_t kCachedDiscs = 32;

    CddbLookup(CddbClientSettings settings, CddbSite server);

    // The disc's entry, or nothing when the table is no disc's, the servers
    // cannot be reached or know no such disc. A failure is not kept: the
    // next insertion of the disc asks again.
    std::optional<CddbLookupResult> LookUp(const TableOfContents& toc, const std::atomic<bool>* cancel = nullptr);

    const CddbSite& Server() const { return m_server; }
    const CddbClientSettings& Settings() const { return m_settings; }

private:
    std::optional<std::string> Cached(std::uint32_t discId);
    void Remember(std::uint32_t discId, const std::string& text);

    CddbClientSettings m_settings;
    CddbSite m_server;
    std::mutex m_mutex;
    std::list<std::pair<std::uint32_t, std::string>> m_cache; // most recent first
};

} // namespace cd
