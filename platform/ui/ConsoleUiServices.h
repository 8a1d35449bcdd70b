#pragma once
// The services of a program without windows: a message box is written to
// standard error and answered as if closed (Cancel, No, ... where offered),
// every dialog counts as cancelled and nothing opens files. Ui() gives them
// until the window system's dialogs are installed (QtUiServices, which is
// installed wherever its library is linked) or a program sets its own.
#include "platform/ui/UiServices.h"

namespace suite {

class ConsoleUiServices : public UiServices {
public:
    MsgButton MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                         MsgButtons buttons) override;
    std::optional<FileDialogResult> OpenFile(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<FileDialogResult> SaveFile(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t, bool) override { return std::nullopt; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
    bool PrintSetup(PrintSettings&) override { return false; }
    bool PrintDialog(PrintSettings&) override { return false; }
    void Beep(int kind) override;
    bool OpenWithDefaultApplication(const std::string&) override { return false; }
};

// Buttons in the order a message box shows them; the first offered is the
// default one.
inline constexpr MsgButton kMsgButtonOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll};
MsgButton FirstButton(MsgButtons buttons);
// What closing a message box without pressing a button means.
MsgButton EscapeButton(MsgButtons buttons);

// Makes services the default of Ui() (the window system's dialogs install
// themselves so); null: back to ConsoleUiServices.
void SetDefaultUi(UiServices* services);

}  // namespace suite
