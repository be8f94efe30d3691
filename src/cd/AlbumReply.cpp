/*
 * Reads two kinds of service reply by plain substring search rather than a full XML parser.
 * CoverCandidates turns a product-search reply into the picture addresses to try, and
 * ParseReleaseIds takes the release ids out of a MusicBrainz disc id answer. The escaping helpers
 * let album and artist names be matched as the reply writes them. Small helpers in the unnamed
 * namespace walk from one image tag to the next, and only web addresses are kept.
 */
#include "cd/AlbumReply.h"

#include <algorithm>
#include <utility>

#include "cd/CddbReply.h"
#include "platform/base/Ascii.h"

namespace cd {

namespace {

// The reply's large-image element; its text between these two tags is the picture address.
constexpr std::string_view kOpenImage = "<ImageUrlLarge>";
constexpr std::string_view kCloseImage = "</ImageUrlLarge>";

bool IsWebAddress(std::string_view url)
{
    // The reply is outside data: an address of any other scheme (file:, a
    // local path) must not make the program read something of the user's.
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (url.size() > scheme.size() && base::StartsWithIgnoringAsciiCase(url, scheme)) return true;
    return false;
}

// The image address after `from`: the text between the next opening tag and
// its closing tag. `next` is set past the closing tag; npos when there is none.
std::string ImageAfter(std::string_view reply, std::size_t from, std::size_t& next)
{
    // Set first so that every early return below tells the caller there is no further image, which
    // is what stops the loops in CoverCandidates.
    next = std::string_view::npos;
    const std::size_t open = reply.find(kOpenImage, from);
    if (open == std::string_view::npos) return {};
    const std::size_t begin = open + kOpenImage.size();
    const std::size_t close = reply.find(kCloseImage, begin);
    if (close == std::string_view::npos) return {};
    next = close + kCloseImage.size();
    // The address is trimmed and unescaped, so "a.jpg?x=1&amp;y=2" becomes "a.jpg?x=1&y=2".
    return XmlUnescape(TrimBlanks(reply.substr(begin, close - begin)));
}

// Drops anything that is not an http or https address, including the empty string ImageAfter
// returns when it finds no image.
void AddCandidate(std::vector<std::string>& candidates, std::string url)
{
    if (IsWebAddress(url)) candidates.push_back(std::move(url));
}

} // namespace

// Only '&', '<' and '>' are escaped; quotes stay as they are, which is how element text (not
// attribute values) is compared.
std::string XmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// An entity not in the table, such as "&nbsp;", is copied one character at a time and so stays
// unchanged.
std::string XmlUnescape(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    // The index moves on by the whole entity when one is replaced, and by one character otherwise,
    // so "&amp;lt;" reads back as "&lt;" and not "<".
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::vector<std::string> CoverCandidates(std::string_view reply, std::string_view artist, std::string_view album)
{
    std::vector<std::string> candidates;
    // Either marker anywhere in the reply means no candidates at all, even if images are present.
    if (reply.find("no exact match") != std::string_view::npos) return candidates;
    if (reply.find("<ProductName>") == std::string_view::npos) return candidates;

    std::size_t next = 0;
    // An exact product-name match takes the first large image of the whole reply, whether or not
    // it belongs to that product.
    if (reply.find("<ProductName>" + XmlEscape(album) + "</ProductName>") != std::string_view::npos) {
        AddCandidate(candidates, ImageAfter(reply, 0, next));
        return candidates;
    }
    const std::string artistTag = "<Artist>" + XmlEscape(artist) + "</Artist>";
    std::size_t at = reply.find(artistTag);
    // When the artist is never named, the search starts at the top of the reply and takes only its
    // first image.
    if (at == std::string_view::npos) at = 0;
    // Each pass takes the next image after the current artist mention and then looks for the
    // artist again after that image. For example, with the artist at 100, the image closing at 300
    // and the next mention at 500, the second candidate is the first image after 500.
    for (int tries = 0; tries < kMaxCoverTries; ++tries) {
        std::string url = ImageAfter(reply, at, next);
        // Tests `next` rather than the address, so an image that was rejected as not a web address
        // still moves the search on.
        if (next == std::string_view::npos) break;
        AddCandidate(candidates, std::move(url));
        at = reply.find(artistTag, next);
        if (at == std::string_view::npos) break;
    }
    return candidates;
}

// Matches the 8-4-4-4-12 shape: hyphens at 8, 13, 18 and 23 and hex digits everywhere else, 36
// characters in all.
bool IsMusicBrainzId(std::string_view id)
{
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !base::IsAsciiHexDigit(c)) return false;
    }
    return true;
}

std::vector<std::string> ParseReleaseIds(std::string_view reply)
{
    std::vector<std::string> ids;
    constexpr std::string_view kRelease = "<release";
    // The scan ends once kMaxReleases ids have been collected or no "<release" remains.
    for (std::size_t at = reply.find(kRelease); at != std::string_view::npos && ids.size() < kMaxReleases;
         at = reply.find(kRelease, at + kRelease.size())) {
        // "<release-list>" and "<release-group>" are other elements.
        const std::size_t nameEnd = at + kRelease.size();
        // The element name must be followed by a blank. This skips "<release-list>" and
        // "<release-group>", and also a bare "<release>" with no attributes.
        if (nameEnd >= reply.size() || (reply[nameEnd] != ' ' && reply[nameEnd] != '\t' && reply[nameEnd] != '\n' &&
                                        reply[nameEnd] != '\r'))
            continue;
        // A tag that never closes ends the whole scan, because no later tag can be read either.
        const std::size_t tagEnd = reply.find('>', nameEnd);
        if (tagEnd == std::string_view::npos) break;
        const std::string_view tag = reply.substr(nameEnd, tagEnd - nameEnd);
        // Double quotes are tried before single quotes; the first quote style that gives an id
        // attribute settles this release.
        for (std::string_view quote : {std::string_view("\""), std::string_view("'")}) {
            const std::string key = " id=" + std::string(quote);
            std::size_t idAt = std::string_view::npos;
            // The attribute may follow any blank, not only a space.
            for (std::size_t k = tag.find(key.substr(1)); k != std::string_view::npos; k = tag.find(key.substr(1), k + 1)) {
                if (k == 0 || tag[k - 1] == ' ' || tag[k - 1] == '\t' || tag[k - 1] == '\n' || tag[k - 1] == '\r') {
                    // key.size() - 1 is the length of `id="`, so idAt points at the first
                    // character of the value.
                    idAt = k + key.size() - 1;
                    break;
                }
            }
            if (idAt == std::string_view::npos) continue;
            const std::size_t idEnd = tag.find(quote, idAt);
            // An id value with no closing quote leaves this release without an id.
            if (idEnd == std::string_view::npos) break;
            const std::string_view id = tag.substr(idAt, idEnd - idAt);
            // Malformed ids are skipped, and an id already listed is not added again, so repeats
            // do not use up the kMaxReleases places.
            if (IsMusicBrainzId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.emplace_back(id);
            break;
        }
    }
    return ids;
}

} // namespace cd
