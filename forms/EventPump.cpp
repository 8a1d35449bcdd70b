/*
 * Processes the pending Qt events, then restarts the interval from a fresh clock reading.
 */
#include "forms/EventPump.h"

#include <QCoreApplication>

namespace suite {

bool TEventPump::Poll() {
    if (pumped_ && clock_() - last_ < kInterval) return false;
    QCoreApplication::processEvents();
    pumped_ = true;
    last_ = clock_();
    return true;
}

}  // namespace suite
