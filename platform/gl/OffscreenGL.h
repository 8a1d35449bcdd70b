#pragma once
// One off-screen OpenGL context for the whole program, drawing into memory.
//
// The context is RGBA with a 32-bit depth buffer (Mesa may give 24 bits where
// 32 are not offered) and lives until the program ends. MakeCurrent(width,
// height) binds it to a buffer of that size (kept between calls and grown or
// shrunk as asked); after drawing and glFinish, ReadRowsTopDown /
// ReadRowsBottomUp copy the pixels out as 0x00BBGGRR-ordered bytes B, G, R
// per pixel, top row first or bottom row first. ReadPixels reads a part of
// the picture straight from OpenGL, without glFinish: only that part is
// copied.
#include <cstdint>
#include <memory>
#include <vector>

namespace suite {

class OffscreenGL {
public:
    // The program's one context, created on first use. Throws ESuiteError
    // when Mesa cannot make one.
    static OffscreenGL& Instance();

    // Makes the context current on a width x height RGBA buffer; nothing to
    // do when it already is, on this thread.
    void MakeCurrent(int width, int height);
    // Leaves the calling thread with no current context, so that another
    // thread may take this one.
    void Release();
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Rows of 3-byte B,G,R pixels, each row padded to 4 bytes (a 24-bit DIB row).
    std::vector<std::uint8_t> ReadRowsBottomUp() const;
    std::vector<std::uint8_t> ReadRowsTopDown() const;
    // The Width x Height pixels whose bottom-left corner is (X, Y) in
    // OpenGL's window coordinates (row 0 at the bottom), as R, G, B, A bytes,
    // bottom row first, into Rgba (room for them all). Waits for the drawing.
    void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgba) const;
    // The raw RGBA buffer as OpenGL left it at the last glFlush or glFinish:
    // bottom row first.
    const std::vector<std::uint8_t>& Rgba() const { return rgba_; }

    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

private:
    OffscreenGL();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::uint8_t> rgba_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace suite
