#include "terrain/animator/RenderCrew.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace suite {

namespace {

constexpr std::uint64_t kTaskBits = 0xFFFFFFFFu;
// How long a thread watches for what it waits for before it sleeps: the
// rounds of a picture follow each other within microseconds, and a thread
// that slept must wait to be run again, on a busy machine for milliseconds.
constexpr auto kWatch = std::chrono::microseconds(20);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Watches Ready() for a short while; true when it came.
template <class Ready>
bool WatchFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until) return ready();
    }
}

}  // namespace

RenderCrew::~RenderCrew() {
    {
        const std::lock_guard lock(lock_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

int RenderCrew::Reserve(int workers) {
    while (static_cast<int>(helpers_.size()) + 1 < workers) {
        const int worker = static_cast<int>(helpers_.size()) + 1;
        try {
            helpers_.emplace_back(&RenderCrew::HelperLoop, this, worker);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there do the work
        }
    }
    return std::clamp(workers, 1, static_cast<int>(helpers_.size()) + 1);
}

void RenderCrew::Run(int tasks, int workers, const Task& task) {
    if (tasks <= 0) return;
    workers = std::clamp(workers, 1, static_cast<int>(helpers_.size()) + 1);
    std::uint32_t round = 0;
    {
        const std::lock_guard lock(lock_);
        round = ++round_;
        published_.store(round);
        tasks_ = tasks;
        workers_ = workers;
        task_ = &task;
        done_.store(0);
        next_.store(std::uint64_t{round} << 32);
    }
    if (workers > 1) wake_.notify_all();
    TakeTasks(round, tasks, task, 0);
    WatchFor([&] { return done_.load() == tasks; });
    std::unique_lock lock(lock_);
    finished_.wait(lock, [&] { return done_.load() == tasks; });
    task_ = nullptr;
}

void RenderCrew::TakeTasks(std::uint32_t round, int tasks, const Task& task, int worker) {
    for (;;) {
        std::uint64_t next = next_.load();
        int taken = -1;
        while ((next >> 32) == round && static_cast<int>(next & kTaskBits) < tasks) {
            if (next_.compare_exchange_weak(next, next + 1)) {
                taken = static_cast<int>(next & kTaskBits);
                break;
            }
        }
        if (taken < 0) return;
        // The round cannot end before this task is done, so its caller
        // (and Task) are still there.
        task(taken, worker);
        if (done_.fetch_add(1) + 1 == tasks) {
            { const std::lock_guard lock(lock_); }
            finished_.notify_one();
        }
    }
}

void RenderCrew::HelperLoop(int worker) {
    std::unique_lock lock(lock_);
    std::uint32_t seen = round_;
    for (;;) {
        lock.unlock();
        WatchFor([&] { return published_.load() != seen; });
        lock.lock();
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        // A round that has already ended has no task left to take.
        if (worker >= workers_ || task_ == nullptr) continue;
        const Task* task = task_;
        const int tasks = tasks_;
        lock.unlock();
        TakeTasks(seen, tasks, *task, worker);
        lock.lock();
    }
}

}  // namespace suite
