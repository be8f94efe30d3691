#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "cd/AlbumLookup.h"
#include "cd/CddbLookup.h"

namespace cd {

// Runs a disc's lookups away from the UI thread: the CDDB entry first, then
// (after an entry was found) the album's artist and cover. Each answer comes
// back through `post`, which hands a task to the UI thread (the desktop's
// Post); a lookup that was cancelled or replaced by a newer one meanwhile
// answers nothing, so a late answer never lands on another disc.
class CddbWorker {
public:
    using Post = std::function<void(std::function<void()>)>;
    // Nothing when the disc could not be looked up: the caller shows the plain track list.
    using EntryHandler = std::function<void(std::optional<CddbLookupResult>)>;
    using AlbumHandler = std::function<void(AlbumResult)>;

    // `cddb` and `album` (none: no album lookup) outlive the worker.
    CddbWorker(CddbLookup& cddb, const AlbumLookup* album, Post post);
    // Cancels whatever runs and waits for the threads to end.
    ~CddbWorker();
    CddbWorker(const CddbWorker&) = delete;
    CddbWorker& operator=(const CddbWorker&) = delete;

    // Starts the lookups of `toc`, cancelling the one that runs.
    void Start(const TableOfContents& toc, EntryHandler onEntry, AlbumHandler onAlbum = {});
    void Cancel();
    // A lookup started and not yet answered in full (UI thread's view).
    bool Busy() const;

private:
    struct Job;
    void JoinFinished();

    CddbLookup& m_cddb;
    const AlbumLookup* m_album;
    Post m_post;
    std::shared_ptr<Job> m_current;
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> m_threads;
};

} // namespace cd
