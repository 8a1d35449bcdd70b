#pragma once
// A FIFO for a test to hand to code that must refuse it, with a bound that
// only a hang can reach: should the code under test wait in the open or the
// read of the FIFO (which no one writes to), the guard opens it for writing
// after a long wait and closes it again, once a second from then on, so the
// reader sees an empty file and the test goes on and fails on Fired()
// instead of holding the run until CTest's own limit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace suite::test {

class FifoGuard {
public:
    explicit FifoGuard(std::string path, std::chrono::seconds bound = std::chrono::seconds(60)) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path_);
        watcher_ = std::thread([this, bound] { Watch(bound); });
    }
    ~FifoGuard() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        watcher_.join();
        ::unlink(path_.c_str());
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    const std::string& Path() const { return path_; }
    // True once a reader was found waiting on the FIFO.
    bool Fired() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    void Watch(std::chrono::seconds bound) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, bound, [this] { return stopped_; })) return;
        while (!stopped_) {
            // Opening for writing without waiting succeeds only while a
            // reader holds the FIFO open (or waits to).
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fired_ = true;
                ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopped_; });
        }
    }

    std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread watcher_;
};

}  // namespace suite::test
