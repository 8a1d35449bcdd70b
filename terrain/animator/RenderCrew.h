#pragma once
// The renderer's helper threads. They are started the first time a picture
// needs them and then kept, asleep on a condition, for the pictures after
// it, so that the frames of a flight do not each start threads of their own.
//
// Work is handed out as a round of numbered tasks that the calling thread
// and the helpers take in turn until none is left; the round ends when the
// last task is done. A helper that the machine does not run in time simply
// finds nothing left to take, so a busy machine never makes the others wait
// for it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace suite {

class RenderCrew {
public:
    // Task(task, worker): worker is 0 for the calling thread, 1.. for the
    // helpers, so that each worker can keep its own scratch memory. A task
    // must not throw.
    using Task = std::function<void(int task, int worker)>;

    RenderCrew() = default;
    ~RenderCrew();
    RenderCrew(const RenderCrew&) = delete;
    RenderCrew& operator=(const RenderCrew&) = delete;

    // Makes sure that Workers - 1 helpers are there (fewer when the system
    // gives no more threads); returns the workers that can take tasks.
    int Reserve(int workers);
    // Runs Task(0 .. Tasks - 1) on the calling thread and the first
    // Workers - 1 helpers; returns when every task is done.
    void Run(int tasks, int workers, const Task& task);

private:
    void HelperLoop(int worker);
    // Takes and runs tasks of round Round while there are some.
    void TakeTasks(std::uint32_t round, int tasks, const Task& task, int worker);

    std::mutex lock_;
    std::condition_variable wake_;      // helpers: a new round, or the end
    std::condition_variable finished_;  // the caller: the round's last task done
    std::vector<std::thread> helpers_;
    bool quit_ = false;
    // The round: its number (high 32 bits) and next task (low 32 bits) in
    // one word, so that a task is taken only from the round it belongs to.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> done_{0};
    std::uint32_t round_ = 0;           // under lock_
    std::atomic<std::uint32_t> published_{0};  // round_, to watch without the lock
    int tasks_ = 0;                     // of the round, under lock_
    int workers_ = 0;
    const Task* task_ = nullptr;
};

}  // namespace suite
