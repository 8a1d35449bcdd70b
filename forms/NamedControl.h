#pragma once
// Makes a control and gives it its name, the name tests and layouts find
// it by.
#include <utility>

namespace suite {

template <typename T, typename... Args>
T* Named(const char* name, Args&&... args) {
    T* control = new T(std::forward<Args>(args)...);
    control->setObjectName(name);
    return control;
}

}  // namespace suite
