/*
 * Keeps the box's bounds and forwards repaint requests to the handler; changing the bounds does
 * not itself request one.
 */
#include "platform/raster/PaintBox.h"

#include <algorithm>

namespace suite {

void TPaintBox::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void TPaintBox::Invalidate() {
    if (onInvalidate_) onInvalidate_();
}

}  // namespace suite
