#pragma once
// Every dialog and message box the programs show goes through UiServices, so
// that a test can answer them from a script and read back every text the user
// would have seen. Forms and library code call Ui() and never open a dialog
// themselves. QtUiServices (platform/ui/qt) shows the real dialogs;
// ScriptedUiServices answers from a queue and records what was shown;
// ConsoleUiServices writes messages to standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/LogFont.h"

namespace suite {

// Buttons of a message box, combined with |.
enum MsgButton : unsigned {
    mbNone = 0,
    mbOK = 1u << 0,
    mbCancel = 1u << 1,
    mbYes = 1u << 2,
    mbNo = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
};
using MsgButtons = unsigned;
constexpr MsgButtons mbOKCancel = mbOK | mbCancel;
constexpr MsgButtons mbYesNo = mbYes | mbNo;
constexpr MsgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// The icon of a message box.
enum class MsgKind { Plain, Information, Warning, Error, Confirmation };

// A file dialog as the programs describe it. Filter is in the form
// "Landscape Map (*.lem)|*.lem|All Files (*.*)|*.*": description and patterns
// (several separated by ";") alternate, separated by "|". FilterIndex counts
// from 1. Patterns match without regard to case.
struct FileDialogOptions {
    std::string title;                // empty: "Open" or "Save As"
    std::string filter;
    int filterIndex = 1;
    std::string fileName;             // proposed name (may hold a folder)
    std::string initialDir;
    std::string defaultExt;           // without the dot; added when the name has none
    bool fileMustExist = false;       // open
    bool pathMustExist = false;
    bool overwritePrompt = false;     // save
    bool noReadOnlyReturn = false;    // save
    bool allowMultiSelect = false;    // open
};

struct FileDialogResult {
    std::string fileName;             // the first (or only) file chosen
    std::vector<std::string> files;   // every file chosen
    int filterIndex = 1;              // the filter in use when the dialog closed
};

// A font dialog's choice: the font record and the text colour (0x00BBGGRR),
// as the Windows font dialog returns them.
struct FontChoice {
    LogFont font;
    std::uint32_t color = 0x000000;
    bool operator==(const FontChoice&) const = default;
};

// Printer choice kept by print set-up and print dialogs.
struct PrintSettings {
    std::string printerName;           // empty: the default printer
    bool landscape = false;
    int copies = 1;
    std::string outputFile;            // non-empty: print to this PDF file
    bool operator==(const PrintSettings&) const = default;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A modal message box; returns the button pressed (mbCancel when it was
    // closed another way and Cancel is offered, else the first button).
    // "\n" in text breaks the line.
    virtual MsgButton MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                                 MsgButtons buttons) = 0;

    virtual std::optional<FileDialogResult> OpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<FileDialogResult> SaveFile(const FileDialogOptions& options) = 0;

    // Colours are 0x00BBGGRR; fullOpen shows the custom colour part at once.
    virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial, bool fullOpen) = 0;
    // Face name, height, weight, italic, underline and strike-out come from the
    // dialog; the other fields of the record are kept from initial.
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;

    // The print set-up dialog (printer, orientation) and the print dialog of a
    // print job (also copies). False when cancelled; settings stay unchanged.
    virtual bool PrintSetup(PrintSettings& settings) = 0;
    virtual bool PrintDialog(PrintSettings& settings) = 0;

    // The system sound; kind as the programs name it (0 default, 16 error,
    // 48 warning, 64 information, -1 simple beep).
    virtual void Beep(int kind = 0) = 0;

    // Opens a file with the desktop's default application for its type.
    // False when nothing could be started.
    virtual bool OpenWithDefaultApplication(const std::string& path) = 0;

    // Opens a film the program has just written with the desktop's default
    // player; when no player can be started the user is told so, with the
    // place of the film. False then.
    bool PlayFilm(const std::string& path);

    // Short forms of the common message boxes.
    void ShowMessage(const std::string& text, const std::string& caption = "");
    void ShowError(const std::string& text, const std::string& caption = "");
    void ShowWarning(const std::string& text, const std::string& caption = "");
    // A Yes/No question; true for Yes.
    bool Question(const std::string& text, const std::string& caption = "");
    // A Help command: there is no help viewer or help file here, so the
    // user is told plainly that help is not installed. Context names the
    // topic the command asked for.
    void ShowHelp(int context);
};

inline const std::string kMsgHelpNotInstalled = "Help is not installed.";

// The services in use. Unless a test or a program set others, the window
// system's dialogs where they are linked (QtUiServices), else the console's
// (ConsoleUiServices).
UiServices& Ui();
// Makes services current (nullptr: back to the default); returns the previous
// ones. The caller keeps ownership.
UiServices* SetUi(UiServices* services);

// Makes services current for one scope.
class ScopedUi {
public:
    explicit ScopedUi(UiServices& services) : previous_(SetUi(&services)) {}
    ~ScopedUi() { SetUi(previous_); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    UiServices* previous_;
};

// The filter string split into (description, patterns) pairs.
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// A name with the default extension added when it has none.
std::string WithDefaultExt(const std::string& fileName, const std::string& defaultExt);

}  // namespace suite
