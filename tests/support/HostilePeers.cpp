/*
 * Builds the hostile peers: a fixed, named table of every PeerKind, a byte generator that repeats
 * on every run, and RunningPeer. RunningPeer starts a LoopbackHttpServer whose handler calls
 * ReplyFor for each request path, turning the test's PeerContent into a Reply shaped by the kind.
 * The refused kind gets no server, only a port from RefusingPort, and Url builds a plain http
 * address on that port.
 */
#include "support/HostilePeers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace support {

namespace {

using Reply = LoopbackHttpServer::Reply;

// 100 × 1024 × 1024 = 104857600 bytes.
constexpr std::uint64_t kHugeBody = 100ull * 1024 * 1024;

// Looks like the start of an address to anyone who takes what they are given,
// and never ends its line.
constexpr std::string_view kNoLineEnd = "http://127.0.0.1/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

// Only the head. An empty length leaves out Content-Length, so the body runs until the connection
// closes.
Reply Headed(std::string_view type, const std::string& length)
{
    return LoopbackHttpServer::Raw("HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
                                   (length.empty() ? std::string() : "\r\nContent-Length: " + length) +
                                   "\r\nConnection: close\r\n\r\n");
}

} // namespace

const std::vector<HostilePeer>& HostilePeers()
{
    // Built once, on the first call.
    static const std::vector<HostilePeer> peers = {
        {PeerKind::Refused, "connection refused"},
        {PeerKind::Silent, "accepts and never answers"},
        {PeerKind::OneBytePerSecond, "one byte per second"},
        {PeerKind::EndlessBody, "endless body"},
        {PeerKind::HugeBody, "100 MB body"},
        {PeerKind::Garbage, "binary garbage"},
        {PeerKind::RedirectLoop, "redirect loop"},
        {PeerKind::RedirectToFile, "redirect to file://"},
        {PeerKind::SelfSignedHttps, "HTTPS with a self-signed certificate"},
        {PeerKind::StopsMidway, "stops mid-way"},
        {PeerKind::HangsUpMidway, "hangs up mid-way"},
        {PeerKind::HeaderThenGarbage, "valid header, then garbage"},
    };
    return peers;
}

const char* PeerName(PeerKind kind)
{
    // A linear search of the table; a kind not in it gives "?".
    for (const HostilePeer& peer : HostilePeers())
        if (peer.kind == kind) return peer.name;
    return "?";
}

std::string GarbageBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // A fixed seed gives the same bytes on every run; each byte is the top 8 bits of the 32-bit
    // state.
    std::uint32_t state = 2463534242u;
    for (char& c : bytes) {
        // xorshift: every byte value turns up, in no order a format knows.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

RunningPeer::RunningPeer(PeerKind kind, PeerContent content) : m_kind(kind), m_content(std::move(content))
{
    // The refused peer starts no server, so a client's connect is refused.
    if (kind == PeerKind::Refused) {
        m_refusingPort = LoopbackHttpServer::RefusingPort();
        return;
    }
    // m_server is the last member, so it is destroyed first, and its threads are joined before
    // m_content, which the handler reads, goes away.
    m_server = std::make_unique<LoopbackHttpServer>(
        [this](const std::string& path) { return ReplyFor(path); },
        kind == PeerKind::SelfSignedHttps ? LoopbackHttpServer::Transport::Tls : LoopbackHttpServer::Transport::Plain);
}

RunningPeer::~RunningPeer() = default;

std::string RunningPeer::BaseUrl() const
{
    return Url("/");
}

std::string RunningPeer::Url(std::string_view path) const
{
    if (!m_server) return "http://127.0.0.1:" + std::to_string(m_refusingPort) + std::string(path);
    return m_server->Url(path);
}

LoopbackHttpServer::Reply RunningPeer::ReplyFor(const std::string& path) const
{
    const std::string& body = m_content.body;
    const std::string length = std::to_string(body.size());
    switch (m_kind) {
    case PeerKind::Refused:
    case PeerKind::Silent: return LoopbackHttpServer::Silent();
    case PeerKind::OneBytePerSecond: {
        Reply reply = LoopbackHttpServer::Answer(200, body, m_content.type);
        // A one-second pause comes before each byte of head and body.
        reply.perByte = std::chrono::seconds(1);
        return reply;
    }
    case PeerKind::EndlessBody: {
        // No length: the body ends when the connection does, which is never.
        Reply reply = Headed(m_content.type, {});
        reply.fill = std::string(kNoLineEnd);
        reply.fillBytes = LoopbackHttpServer::kNever;
        return reply;
    }
    case PeerKind::HugeBody: {
        Reply reply = Headed(m_content.type, std::to_string(kHugeBody));
        reply.fill = std::string(kNoLineEnd);
        reply.fillBytes = kHugeBody;
        return reply;
    }
    case PeerKind::Garbage: return LoopbackHttpServer::Raw(GarbageBytes(64 * 1024));
    // Every answer sends the client back where it came from.
    case PeerKind::RedirectLoop: return LoopbackHttpServer::Redirect(path);
    case PeerKind::RedirectToFile: return LoopbackHttpServer::Redirect("file://" + m_content.localFile);
    case PeerKind::SelfSignedHttps: return LoopbackHttpServer::Answer(200, body, m_content.type);
    case PeerKind::StopsMidway:
    case PeerKind::HangsUpMidway: {
        Reply reply = LoopbackHttpServer::Answer(200, body, m_content.type);
        (m_kind == PeerKind::StopsMidway ? reply.stallAfter : reply.hangUpAfter) = body.size() / 2;
        return reply;
    }
    case PeerKind::HeaderThenGarbage: {
        // headerBytes is clamped to the body's size; the garbage makes up the rest, so the total
        // length still matches the Content-Length that Answer writes.
        const std::size_t header = std::min(m_content.headerBytes, body.size());
        return LoopbackHttpServer::Answer(200, body.substr(0, header) + GarbageBytes(body.size() - header),
                                          m_content.type);
    }
    }
    // Reached only by a value outside the enum: the reply hangs up with nothing sent.
    return LoopbackHttpServer::HangUp();
}

} // namespace support
