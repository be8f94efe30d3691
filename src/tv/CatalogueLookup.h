#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace tv {

class Catalogue;

// Catalogue downloads for one side of the program (the TV's channels), run
// on a thread of their own so that a slow or silent server never holds the
// windows. What a download yields is Catalogue::DownloadCatalogueText's
// value, with its limits: only the waiting moves off the UI thread.
//
// The newest request wins: asking again drops the answer of the one before
// and cancels its download, so a user who presses three presets in a row
// gets the third channel and nothing else. Every request that is not
// superseded, cancelled or stopped gets exactly one answer, the empty text
// on any failure, on the UI thread.
//
//     tv::CatalogueLookup lookup(catalogue);
//     lookup.Start([desktop](auto task) { desktop->Post(std::move(task)); });
//     lookup.RequestChannelStream("Velvet Lounge", [](const std::string& address) { ... });
//     lookup.Stop(); // at exit: cancels, and returns once the thread is gone
class CatalogueLookup {
public:
    using Task = std::function<void()>;
    // Runs a task on the UI thread later; called from the lookup's thread.
    using Poster = std::function<void(Task)>;
    using Answer = std::function<void(const std::string& value)>;

    // The catalogue gives the site base, the limits and the channel table at
    // the moment of each request; it must outlive the lookup.
    explicit CatalogueLookup(const Catalogue& catalogue);
    ~CatalogueLookup();
    CatalogueLookup(const CatalogueLookup&) = delete;
    CatalogueLookup& operator=(const CatalogueLookup&) = delete;

    // Requests are answered through `poster` from now on. Once only.
    void Start(Poster poster);
    // Cancels what is outstanding and returns when the lookup's thread has
    // ended; no answer comes after this. Requests made later are dropped.
    void Stop();

    // All calls below belong on the UI thread.
    // Catalogue file `number` of `kind`, as DownloadCatalogueText reads it.
    void RequestCatalogueText(int kind, int number, Answer answer);
    // The stream of the first channel named `name`; a name no record has
    // downloads nothing and is answered with the empty text.
    void RequestChannelStream(std::string_view name, Answer answer);
    // Drops the outstanding request, if any, and cancels its download.
    void Cancel();
    // A request is waiting for its answer.
    bool Pending() const { return m_answered != m_asked; }

private:
    struct Shared;
    void Ask(std::string url, Answer answer);
    void Deliver(std::uint64_t generation, const std::string& value);

    const Catalogue& m_catalogue;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    // Requests asked, and the last one answered or dropped (UI thread only).
    std::uint64_t m_asked = 0;
    std::uint64_t m_answered = 0;
    Answer m_answer;
};

} // namespace tv
