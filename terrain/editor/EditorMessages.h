#pragma once
// The user messages the map view sends to the editor's forms, and the list
// of forms that receive them.
//
// A form that wants the view's messages registers a receiver for as long as
// it lives (TRegisteredForm); Broadcast hands a copy of the message to every
// registered receiver in the order they registered, synchronously, so each
// has handled it before Broadcast returns. Receivers read what else they
// need from the view's public fields.
#include <cstdint>
#include <vector>

namespace suite {

struct TMessage {
    std::int32_t Msg = 0;
    std::int32_t WParam = 0;
    std::int32_t LParam = 0;
    std::int32_t Result = 0;
    friend bool operator==(const TMessage&, const TMessage&) = default;
};

constexpr std::int32_t WM_USER = 0x0400;
// An undo record was pushed: the Undo command may be enabled.
constexpr std::int32_t WM_ENABLEUNDO = WM_USER + 1001;
// The undo list was replayed.
constexpr std::int32_t WM_DISABLEUNDO = WM_USER + 1002;
// The view's height limits changed.
constexpr std::int32_t WM_HEIGHTLIMITS = WM_USER + 1003;
// WParam: stored height under the mouse; LParam: column (low word) and row
// from the north (high word), both 0-based.
constexpr std::int32_t WM_CURSORPOS = WM_USER + 1004;
// WParam: 1 when the section tool is chosen, else 0.
constexpr std::int32_t WM_SHOWSECTION = WM_USER + 1005;
// WParam: stored height of a section sample; LParam: its distance x 10.
constexpr std::int32_t WM_SECTIONPOINT = WM_USER + 1006;
// WParam: top of the section's vertical range; LParam: its bottom.
constexpr std::int32_t WM_SECTIONYRANGE = WM_USER + 1007;
// LParam: length of the section's horizontal range x 10.
constexpr std::int32_t WM_SECTIONXRANGE = WM_USER + 1008;

// Two 16-bit words in one message field, as a window message packs them.
constexpr std::int32_t MakeLong(std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                     ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr std::int32_t LowWord(std::int32_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFFu); }
constexpr std::int32_t HighWord(std::int32_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> 16); }

class TMessageReceiver {
public:
    virtual ~TMessageReceiver() = default;
    // Handles the message or ignores it.
    virtual void Dispatch(TMessage& message) = 0;
};

// The application's forms, in the order they were created.
class TFormList {
public:
    static void Add(TMessageReceiver* form);
    static void Remove(TMessageReceiver* form);
    static std::vector<TMessageReceiver*> Forms();
};

// Keeps a receiver in the form list for its own lifetime.
class TRegisteredForm {
public:
    explicit TRegisteredForm(TMessageReceiver& form) : form_(&form) { TFormList::Add(form_); }
    ~TRegisteredForm() { TFormList::Remove(form_); }
    TRegisteredForm(const TRegisteredForm&) = delete;
    TRegisteredForm& operator=(const TRegisteredForm&) = delete;

private:
    TMessageReceiver* form_;
};

// Sends a copy of the message to every form of the list, in list order. A
// form that leaves the list while the message travels is not reached after.
void Broadcast(const TMessage& message);

}  // namespace suite
