#pragma once
// Tells the host a long operation runs (to show the busy cursor), for as
// long as the scope lasts.
#include <functional>

namespace suite {

class BusyScope {
public:
    explicit BusyScope(const std::function<void(bool)>& onBusy) : onBusy_(onBusy) {
        if (onBusy_) onBusy_(true);
    }
    ~BusyScope() {
        if (onBusy_) onBusy_(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    const std::function<void(bool)>& onBusy_;
};

}  // namespace suite
