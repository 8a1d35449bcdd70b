#pragma once
// The real dialogs, with Qt Widgets. Without a QApplication (command-line
// tools) message boxes go to standard error and dialogs count as cancelled.
#include "platform/ui/UiServices.h"

class QPrinter;

namespace suite {

// Sets up a printer from the settings a print dialog returned.
void ToPrinter(const PrintSettings& settings, QPrinter& printer);

class QtUiServices : public UiServices {
public:
    MsgButton MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                         MsgButtons buttons) override;
    std::optional<FileDialogResult> OpenFile(const FileDialogOptions& options) override;
    std::optional<FileDialogResult> SaveFile(const FileDialogOptions& options) override;
    std::optional<std::uint32_t> ChooseColour(std::uint32_t initial, bool fullOpen) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    bool PrintSetup(PrintSettings& settings) override;
    bool PrintDialog(PrintSettings& settings) override;
    void Beep(int kind) override;
    bool OpenWithDefaultApplication(const std::string& path) override;
};

// The Qt name filters for a filter string (each "description (patterns)",
// patterns in both cases so that matching ignores case).
std::vector<std::string> QtNameFilters(const std::string& filter);

// The position (from 1) of the name filter the file dialog reports as
// chosen, 1 when none matches. The dialog may hand it back without its
// patterns and with runs of blanks made one, so blanks do not count.
int ChosenFilterIndex(const std::vector<std::string>& nameFilters, const std::string& selected);

}  // namespace suite
