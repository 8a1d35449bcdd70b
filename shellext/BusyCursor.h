#pragma once
// Shows the hourglass for one scope while the application has a screen;
// the arrow (or whatever was shown before) comes back on every way out.
namespace suite {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_ = false;
};

}  // namespace suite
