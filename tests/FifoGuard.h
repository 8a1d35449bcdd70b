#pragma once
// A FIFO for a test to hand to code that must refuse it without waiting,
// with a guard that turns a wait into a failure of the test that names the
// FIFO, within seconds rather than at CTest's limit.
//
// A FIFO nobody writes to: code that opens it the blocking way waits in the
// open. The guard looks for such a reader a short while after it was made
// and then ten times a second: opening the FIFO for writing without waiting
// succeeds only while a reader has it open or waits in its open. It then
// opens and closes the other end, so the reader sees an empty file and goes
// on. Code that took the FIFO for a file and writes to it waits in its open
// too, for a reader: a read from the guard's own non-blocking reading end
// finds no data (rather than the end of the file) only while a writer has it
// open or waits in its open; the guard then keeps that end open and takes
// what is written until the writer closes. Code that refuses a FIFO is sound
// only if it never opens it (or holds it for the moment of a non-blocking
// open and a look at what it is), so no one is there to be found.
//
// A fed FIFO (given bytes): the guard holds the other end open and writes the
// bytes, which never end, as a program that feeds a pipe does. Code that reads
// any of them has read what it had to refuse, and would wait in its next read;
// the guard then closes its end, so that read sees the end of the file, and
// from then on looks for waiting readers as above.
//
// Either way the test fails when the guard goes (an ADD_FAILURE naming the
// FIFO), whatever it checks itself.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace suite::test {

class FifoGuard {
public:
    explicit FifoGuard(std::string path) : FifoGuard(std::move(path), std::string()) {}
    FifoGuard(std::string path, const std::string& fed) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path_);
        if (!fed.empty()) {
            fedReader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            fedWriter_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fedReader_ < 0 || fedWriter_ < 0 ||
                ::write(fedWriter_, fed.data(), fed.size()) != static_cast<ssize_t>(fed.size())) {
                CloseFeed();
                ::unlink(path_.c_str());
                throw std::runtime_error("cannot feed the FIFO " + path_);
            }
            fedBytes_ = static_cast<int>(fed.size());
        }
        watcher_ = std::thread([this] { Watch(); });
    }
    ~FifoGuard() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        watcher_.join();
        CloseFeed();
        ::unlink(path_.c_str());
        if (fired_) ADD_FAILURE() << "The FIFO " << path_ << " was read or waited on: that open or read would hang";
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    const std::string& Path() const { return path_; }
    // True once a reader was found reading or waiting on the FIFO.
    bool Fired() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    // How long after it was made the FIFO is first looked at for a waiting
    // reader, and how often then. A fed FIFO is looked at for bytes taken
    // from the start: reading them is wrong at any time.
    static constexpr std::chrono::milliseconds kFirstLook{2000};
    static constexpr std::chrono::milliseconds kLookEvery{100};

    void Watch() {
        const auto firstLook = std::chrono::steady_clock::now() + kFirstLook;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, kLookEvery, [this] { return stopped_; })) {
            if (fedReader_ >= 0) {
                int left = 0;
                if (::ioctl(fedReader_, FIONREAD, &left) == 0 && left < fedBytes_) {
                    fired_ = true;
                    CloseFeed();
                }
                continue;
            }
            if (sink_ >= 0) {
                Drain();
                continue;
            }
            if (std::chrono::steady_clock::now() < firstLook) continue;
            // A reader there: opening for writing without waiting succeeds.
            if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                fired_ = true;
                ::close(fd);
                continue;
            }
            // A writer there: a read finds no data rather than the end.
            sink_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char byte;
            const ssize_t got = sink_ >= 0 ? ::read(sink_, &byte, 1) : 0;
            if (got > 0 || (got < 0 && errno == EAGAIN)) {
                fired_ = true;
                Drain();
            } else {
                CloseSink();
            }
        }
        CloseSink();
    }
    // Takes what the writer wrote; the end of it closes the sink.
    void Drain() {
        char block[4096];
        for (;;) {
            const ssize_t got = ::read(sink_, block, sizeof block);
            if (got > 0) continue;
            if (got == 0 || errno != EAGAIN) CloseSink();
            return;
        }
    }
    void CloseSink() {
        if (sink_ >= 0) ::close(sink_);
        sink_ = -1;
    }
    void CloseFeed() {
        if (fedWriter_ >= 0) ::close(fedWriter_);
        if (fedReader_ >= 0) ::close(fedReader_);
        fedWriter_ = fedReader_ = -1;
    }

    std::string path_;
    int fedReader_ = -1, fedWriter_ = -1, fedBytes_ = 0;
    int sink_ = -1;  // the guard's reading end while a writer that waited writes
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread watcher_;
};

}  // namespace suite::test
