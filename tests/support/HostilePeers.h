#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace support {

// Every way a server on the network can work against the program, one peer
// each, for the catalogue and the player tests alike.
enum class PeerKind {
    Refused,           // nothing listens on the port
    Silent,            // takes the connection and never answers
    OneBytePerSecond,  // the good answer, a byte a second
    EndlessBody,       // a 200 whose body never ends and never ends a line
    HugeBody,          // a 200 with a 100 MB body without a line end
    Garbage,           // binary bytes instead of an HTTP reply
    RedirectLoop,      // a redirect to itself
    RedirectToFile,    // a redirect to a file:// address of this machine
    SelfSignedHttps,   // the good answer over HTTPS with a certificate nobody vouches for
    StopsMidway,       // half the good answer, then silence on an open line
    HangsUpMidway,     // half the good answer, then the connection closes
    HeaderThenGarbage, // a valid header and the start of the good answer, then binary bytes
};

struct HostilePeer {
    PeerKind kind;
    const char* name;
};

// The whole table, in the order above.
const std::vector<HostilePeer>& HostilePeers();
const char* PeerName(PeerKind kind);

// What a good server would send for this test: the peers send it too slowly,
// in part, over an untrusted line or spoilt, so a peer fails for its own
// reason and not because its content was wrong to begin with.
struct PeerContent {
    std::string type = "text/plain";
    std::string body;
    // How many bytes of the body count as its header: HeaderThenGarbage sends
    // them as they are and garbage in place of the rest.
    std::size_t headerBytes = 0;
    // A file of this machine that RedirectToFile points at; it holds
    // something that must not be read.
    std::string localFile;
};

// Bytes that are no text and no known format, the same on every run.
std::string GarbageBytes(std::size_t size);

// One hostile peer at work on loopback: a server behaving as its kind says
// for every path it is asked, or a port where none listens.
class RunningPeer {
public:
    RunningPeer(PeerKind kind, PeerContent content);
    ~RunningPeer();
    RunningPeer(const RunningPeer&) = delete;
    RunningPeer& operator=(const RunningPeer&) = delete;

    PeerKind Kind() const { return m_kind; }
    // "http://127.0.0.1:PORT/" ("https://" for the TLS peer)
    std::string BaseUrl() const;
    // The address of `path` (starting with "/") on the peer.
    std::string Url(std::string_view path) const;
    // Null for the refused peer.
    LoopbackHttpServer* Server() { return m_server.get(); }

private:
    LoopbackHttpServer::Reply ReplyFor(const std::string& path) const;

    PeerKind m_kind;
    PeerContent m_content;
    int m_refusingPort = 0;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

} // namespace support
