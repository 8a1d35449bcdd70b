/*
 * Keeps the library's use count in one atomic, so concurrent changes are not lost.
 */
#include "shellext/ModuleState.h"

#include <atomic>

namespace suite {

namespace {
std::atomic<std::int32_t> objectCount{0};
}

std::int32_t ObjectCount() { return objectCount.load(); }
void ObjectCountUp() { ++objectCount; }
void ObjectCountDown() { --objectCount; }

}  // namespace suite
