#pragma once
// A caption the frame builder's long work writes its progress into (a label
// of a progress panel). Routines take it by pointer; nullptr means none.
#include <string>

namespace suite {

class TStatusControl {
public:
    virtual ~TStatusControl() = default;
    // Sets the caption and repaints the control at once.
    virtual void SetCaption(const std::string& text) = 0;
};

// Sets a control's caption and repaints it; a nil control is ignored.
inline void ShowStatus(TStatusControl* control, const std::string& text) {
    if (control != nullptr) control->SetCaption(text);
}

// A status control that only keeps its caption (tools and tests).
class TTextStatus : public TStatusControl {
public:
    void SetCaption(const std::string& text) override {
        Caption = text;
        ++Changes;
    }
    std::string Caption;
    int Changes = 0;
};

}  // namespace suite
