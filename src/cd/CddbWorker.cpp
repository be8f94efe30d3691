#include "cd/CddbWorker.h"

namespace cd {

struct CddbWorker::Job {
    std::atomic<bool> cancel{false};
    // Ends an album request under way, so a cancelled lookup (and the
    // program's exit, which waits for it) never sits out a slow server.
    net::FetchCancel fetches;
    void Stop()
    {
        cancel = true;
        fetches.Cancel();
    }
    std::atomic<bool> finished{false};  // the thread is done and can be joined
    std::atomic<bool> answered{false};  // the last answer reached the UI thread
};

CddbWorker::CddbWorker(CddbLookup& cddb, const AlbumLookup* album, Post post)
    : m_cddb(cddb), m_album(album), m_post(std::move(post))
{
}

CddbWorker::~CddbWorker()
{
    Cancel();
    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (auto& [job, thread] : threads) {
        job->Stop();
        thread.join();
    }
}

void CddbWorker::Cancel()
{
    if (m_current) m_current->Stop();
    m_current.reset();
}

bool CddbWorker::Busy() const { return m_current && !m_current->answered; }

void CddbWorker::JoinFinished()
{
    std::vector<std::thread> done;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->first->finished) {
                done.push_back(std::move(it->second));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::thread& thread : done) thread.join();
}

void CddbWorker::Start(const TableOfContents& toc, EntryHandler onEntry, AlbumHandler onAlbum)
{
    Cancel();
    JoinFinished();
    auto job = std::make_shared<Job>();
    m_current = job;
    // The thread holds the job, the handlers and a copy of the table; the
    // posted tasks check the cancel flag on the UI thread, where Cancel sets
    // it, so a cancelled lookup never calls its handlers.
    std::thread thread([this, job, toc, onEntry = std::move(onEntry), onAlbum = std::move(onAlbum)] {
        std::optional<CddbLookupResult> entry = m_cddb.LookUp(toc, &job->cancel);
        const bool withAlbum = entry && m_album && onAlbum && !job->cancel;
        const std::string discTitle = entry ? entry->entry.discTitle : std::string();
        m_post([job, onEntry, withAlbum, entry = std::move(entry)]() mutable {
            if (job->cancel) return;
            if (!withAlbum) job->answered = true;
            if (onEntry) onEntry(std::move(entry));
        });
        if (withAlbum) {
            AlbumResult album = m_album->LookUp(discTitle, toc, &job->fetches);
            m_post([job, onAlbum, album = std::move(album)]() mutable {
                if (job->cancel) return;
                job->answered = true;
                onAlbum(std::move(album));
            });
        }
        job->finished = true;
    });
    std::lock_guard lock(m_mutex);
    m_threads.emplace_back(job, std::move(thread));
}

} // namespace cd
