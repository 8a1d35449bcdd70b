#pragma once
// A rectangle of a window that paints itself: the toolkit-free base of the
// map views. It knows its size and the canvas it draws on; a host widget
// gives it the canvas, asks it to paint, and passes the mouse on.
#include <cstdint>
#include <functional>
#include <utility>

namespace suite {

class Canvas;

enum class MouseButton { Left, Right, Middle };

// The keys and buttons held while a mouse event happens.
enum ShiftState : std::uint32_t {
    ssNone = 0,
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,  // the mouse-down of a double click
};

class TPaintBox {
public:
    TPaintBox() = default;
    virtual ~TPaintBox() = default;
    TPaintBox(const TPaintBox&) = delete;
    TPaintBox& operator=(const TPaintBox&) = delete;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Negative sizes count as 0.
    void SetBounds(int left, int top, int width, int height);
    void SetSize(int width, int height) { SetBounds(left_, top_, width, height); }

    // The surface the box paints on; null while no host shows it.
    Canvas* GetCanvas() const { return canvas_; }
    void SetCanvas(Canvas* canvas) { canvas_ = canvas; }

    // Asks the host to repaint the box soon (nothing happens without a host).
    void Invalidate();
    void SetInvalidateHandler(std::function<void()> handler) { onInvalidate_ = std::move(handler); }

    // Draws the box on its canvas; the base draws nothing.
    virtual void Paint() {}
    virtual void MouseDown(MouseButton, std::uint32_t /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseMove(std::uint32_t /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseUp(MouseButton, std::uint32_t /*shift*/, int /*x*/, int /*y*/) {}
    // A double click; it comes before the mouse-down flagged ssDouble.
    virtual void DblClick() {}

private:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    Canvas* canvas_ = nullptr;
    std::function<void()> onInvalidate_;
};

}  // namespace suite
