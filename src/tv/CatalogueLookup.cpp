#include "tv/CatalogueLookup.h"

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <mutex>

#include "platform/net/Fetch.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

namespace tv {

// What the lookup's thread shares with the UI thread. Posted answers hold it
// by a shared pointer, so one that arrives after Stop finds `alive` false
// instead of a destroyed lookup.
struct CatalogueLookup::Shared : std::enable_shared_from_this<CatalogueLookup::Shared> {
    std::mutex mutex;
    std::condition_variable changed;
    Poster poster; // set once, before the thread starts
    bool stopping = false;
    // The request the thread takes next: only ever the newest one.
    bool queued = false;
    std::string url;
    net::FetchOptions options;
    std::uint64_t generation = 0;
    // The download under way, for cancelling it.
    net::FetchCancel* running = nullptr;

    std::atomic<bool> alive{true};
    CatalogueLookup* owner = nullptr; // read on the UI thread only, while alive

    void PostAnswer(std::uint64_t forGeneration, std::string value)
    {
        poster([s = shared_from_this(), forGeneration, value = std::move(value)] {
            if (s->alive) s->owner->Deliver(forGeneration, value);
        });
    }
};

CatalogueLookup::CatalogueLookup(const Catalogue& catalogue)
    : m_catalogue(catalogue), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

CatalogueLookup::~CatalogueLookup() { Stop(); }

void CatalogueLookup::Start(Poster poster)
{
    assert(poster && !m_worker.joinable() && "a lookup is started once, with a way to the UI thread");
    if (!poster || m_worker.joinable()) return;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->stopping) return;
        m_shared->poster = std::move(poster);
    }
    m_worker = std::thread([shared = m_shared] {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->changed.wait(lock, [&] { return shared->stopping || shared->queued; });
            if (shared->stopping) return;
            shared->queued = false;
            const std::string url = std::move(shared->url);
            const net::FetchOptions options = shared->options;
            const std::uint64_t generation = shared->generation;
            net::FetchCancel cancel;
            shared->running = &cancel;
            lock.unlock();
            std::string value = Catalogue::ReplyValue(net::Fetch(url, options, &cancel));
            lock.lock();
            shared->running = nullptr;
            // A newer request, Cancel or Stop has come meanwhile: nobody
            // wants this answer any more.
            if (cancel.Cancelled() || shared->stopping) continue;
            lock.unlock();
            shared->PostAnswer(generation, std::move(value));
            lock.lock();
        }
    });
}

void CatalogueLookup::Stop()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->queued = false;
        if (m_shared->running) m_shared->running->Cancel();
    }
    m_shared->changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
    m_shared->alive = false;
    m_answered = m_asked;
    m_answer = {};
}

void CatalogueLookup::RequestCatalogueText(int kind, int number, Answer answer)
{
    Ask(CatalogueUrl(m_catalogue.SiteBase(), kind, number), std::move(answer));
}

void CatalogueLookup::RequestChannelStream(std::string_view name, Answer answer)
{
    const int position = m_catalogue.Channels().FindChannelByName(name);
    Ask(position < 0 ? std::string() : CatalogueUrl(m_catalogue.SiteBase(), kTvChannel, position + 1),
        std::move(answer));
}

void CatalogueLookup::Cancel()
{
    m_answered = m_asked;
    m_answer = {};
    std::lock_guard lock(m_shared->mutex);
    m_shared->queued = false;
    if (m_shared->running) m_shared->running->Cancel();
}

void CatalogueLookup::Ask(std::string url, Answer answer)
{
    const std::uint64_t generation = ++m_asked;
    m_answer = std::move(answer);
    std::unique_lock lock(m_shared->mutex);
    assert(m_shared->poster && "requests come after Start");
    if (m_shared->stopping || !m_shared->poster) {
        m_answered = m_asked;
        m_answer = {};
        return;
    }
    // Whatever the thread has in hand is for an older request now.
    if (m_shared->running) m_shared->running->Cancel();
    if (url.empty()) {
        // Nothing to download; the answer still comes later, as every answer does.
        m_shared->queued = false;
        lock.unlock();
        m_shared->PostAnswer(generation, {});
        return;
    }
    m_shared->queued = true;
    m_shared->url = std::move(url);
    m_shared->options = m_catalogue.Options();
    m_shared->generation = generation;
    lock.unlock();
    m_shared->changed.notify_all();
}

void CatalogueLookup::Deliver(std::uint64_t generation, const std::string& value)
{
    if (generation != m_asked || m_answered == m_asked) return;
    m_answered = generation;
    // The answer may well ask again (a channel that starts another).
    const Answer answer = std::move(m_answer);
    m_answer = {};
    if (answer) answer(value);
}

} // namespace tv
