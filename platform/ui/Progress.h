#pragma once
// What a long operation is given to report how far it is and to learn that
// the user wants it stopped. The progress form implements it; tests and the
// command-line tools pass their own. Operations call Poll() between items;
// an implementation lets the event loop run there, at most every ~30 ms.
#include <string>

namespace suite {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetTitle(const std::string& title) = 0;      // the window caption
    virtual void SetCaption1(const std::string& text) = 0;    // the operation
    virtual void SetCaption2(const std::string& text) = 0;    // the current step
    virtual void SetPercent(int percent) = 0;                 // 0..100
    // Lets pending events run (where there are any) and says whether the
    // operation should stop.
    virtual bool Poll() = 0;
    virtual bool Cancelled() const = 0;
};

// A progress that shows nothing and never cancels, unless told to after a
// given number of polls (tests use that to cancel at a known point).
class NullProgress : public Progress {
public:
    NullProgress() = default;
    explicit NullProgress(long cancelAfterPolls) : cancelAfter_(cancelAfterPolls) {}
    void SetTitle(const std::string&) override {}
    void SetCaption1(const std::string& t) override { caption1 = t; }
    void SetCaption2(const std::string& t) override { caption2 = t; }
    void SetPercent(int p) override { percent = p; }
    bool Poll() override {
        ++polls;
        if (cancelAfter_ >= 0 && polls > cancelAfter_) cancelled_ = true;
        return cancelled_;
    }
    bool Cancelled() const override { return cancelled_; }
    void Cancel() { cancelled_ = true; }

    std::string caption1, caption2;
    int percent = 0;
    long polls = 0;

private:
    long cancelAfter_ = -1;
    bool cancelled_ = false;
};

}  // namespace suite
