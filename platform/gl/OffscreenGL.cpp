/*
 * Draws through OSMesa into a vector owned by the single instance, then copies pixels out of it.
 * MakeCurrent comes before drawing or reading, since it sizes the buffer, binds it and records the
 * dimensions that the row readers use. Mesa keeps a raw pointer to that buffer, so resizing it
 * must be followed by binding it again.
 */
#include "platform/gl/OffscreenGL.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/Errors.h"

namespace suite {

struct OffscreenGL::Impl {
    OSMesaContext context = nullptr;
    ~Impl() {
        if (context) OSMesaDestroyContext(context);
    }
};

OffscreenGL& OffscreenGL::Instance() {
    static OffscreenGL instance;
    return instance;
}

OffscreenGL::OffscreenGL() : impl_(std::make_unique<Impl>()) {
    // The pictures drawn here are small (an actor is 250 x 250 pixels) and
    // each is read back before the next: Mesa's rasterising threads would
    // be woken and waited for once a picture, which costs more than they
    // save, so Mesa draws on the calling thread unless told otherwise.
    setenv("LP_NUM_THREADS", "0", 0);
    impl_->context = OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr);
    // Falls back to 24 depth bits. The zeros ask for no stencil and no accumulation buffer, so
    // drawing cannot rely on either.
    if (!impl_->context) impl_->context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!impl_->context) throw ESuiteError("Cannot create an OpenGL context");
}

// Defined here because unique_ptr needs the complete Impl to delete it.
OffscreenGL::~OffscreenGL() = default;

void OffscreenGL::MakeCurrent(int width, int height) {
    if (width <= 0 || height <= 0) throw ESuiteError("Invalid OpenGL buffer size");
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba_.size() == bytes && width == width_ && height == height_ && OSMesaGetCurrentContext() == impl_->context)
        return;
    // Only the byte count matters here: going from 100 x 50 to 50 x 100 keeps the storage and its
    // old pixels, and just binds it with the new shape.
    if (rgba_.size() != bytes) rgba_.assign(bytes, 0);
    if (!OSMesaMakeCurrent(impl_->context, rgba_.data(), GL_UNSIGNED_BYTE, width, height)) {
        throw ESuiteError("Cannot make the OpenGL context current");
    }
    // Rows run bottom-up in the buffer, as OpenGL numbers them.
    OSMesaPixelStore(OSMESA_Y_UP, 1);
    // Recorded only after binding succeeded, so a failed change of size is not mistaken for the
    // current one next time.
    width_ = width;
    height_ = height;
}

void OffscreenGL::Release() {
    // Does nothing if another context is current on this thread, so that one stays bound.
    if (OSMesaGetCurrentContext() == impl_->context) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
}

void OffscreenGL::ReadPixels(int x, int y, int width, int height, std::uint8_t* rgba) const {
    if (width <= 0 || height <= 0) return;
    // Pack settings are context state that drawing code may have changed; these give tightly
    // packed rows, as RGBA rows are already multiples of 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

std::vector<std::uint8_t> OffscreenGL::ReadRowsBottomUp() const {
    // Rounds up to a multiple of 4: a width of 250 needs 750 bytes and gets 752, the last two
    // staying zero.
    const std::size_t stride = ((static_cast<std::size_t>(width_) * 3 + 3) / 4) * 4;
    std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = rgba_.data() + static_cast<std::size_t>(y) * width_ * 4;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width_; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 2];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 0];
        }
    }
    return out;
}

std::vector<std::uint8_t> OffscreenGL::ReadRowsTopDown() const {
    std::vector<std::uint8_t> bottomUp = ReadRowsBottomUp();
    const std::size_t stride = ((static_cast<std::size_t>(width_) * 3 + 3) / 4) * 4;
    std::vector<std::uint8_t> out(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * stride,
                    bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride);
    }
    return out;
}

}  // namespace suite
