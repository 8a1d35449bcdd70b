/*
 * Answers message boxes without waiting for input: the text goes to standard error and the button
 * that stands for closing the box is returned.
 */
#include "platform/ui/ConsoleUiServices.h"

#include <iostream>

namespace suite {

MsgButton FirstButton(MsgButtons buttons) {
    for (MsgButton b : kMsgButtonOrder)
        if (buttons & b) return b;
    return mbOK;
}

MsgButton EscapeButton(MsgButtons buttons) {
    // Yes, No and Cancel give Cancel; Yes and No give No; OK alone falls through to FirstButton.
    for (MsgButton b : {mbCancel, mbNo, mbAbort, mbIgnore})
        if (buttons & b) return b;
    return FirstButton(buttons);
}

MsgButton ConsoleUiServices::MessageBox(const std::string& text, const std::string& caption, MsgKind /*kind*/,
                                        MsgButtons buttons) {
    if (buttons == mbNone) buttons = mbOK;
    std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << '\n';
    return EscapeButton(buttons);
}

void ConsoleUiServices::Beep(int /*kind*/) { std::cerr << '\a' << std::flush; }

}  // namespace suite
