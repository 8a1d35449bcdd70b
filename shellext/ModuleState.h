#pragma once
// The extension's module-wide state: the one count of everything that keeps
// the library in use (class factories, shell-extension objects, open viewer
// windows and About boxes, running commands). The file manager unloads the
// library only when the count is 0.
#include <cstdint>

namespace suite {

std::int32_t ObjectCount();
void ObjectCountUp();
void ObjectCountDown();

// Holds the count up for one scope (a running command, an open window).
class ObjectCountHold {
public:
    ObjectCountHold() { ObjectCountUp(); }
    ~ObjectCountHold() { ObjectCountDown(); }
    ObjectCountHold(const ObjectCountHold&) = delete;
    ObjectCountHold& operator=(const ObjectCountHold&) = delete;
};

}  // namespace suite
