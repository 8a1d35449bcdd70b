#pragma once
// UiServices for tests: answers every dialog from a queue given beforehand
// and records everything shown, so a test can read back each message the user
// would have seen.
//
// A message box with the single button OK needs no answer. Every other
// message box and every dialog takes the next answer from the queue; when the
// queue is empty or its next answer is for another kind of dialog, the call
// is noted in Problems() and answered as cancelled (Cancel, No, Abort or
// Ignore for a message box, if offered). A test that scripts its dialogs
// checks that Problems() is empty and nothing is left in the queue.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiServices.h"

namespace suite {

enum class ShownKind { Message, OpenFile, SaveFile, Colour, Font, PrintSetup, Print };

// One dialog as it was shown.
struct Shown {
    ShownKind kind = ShownKind::Message;
    std::string caption;           // message box caption or dialog title
    std::string text;              // message text
    MsgKind icon = MsgKind::Plain;
    MsgButtons buttons = mbNone;
    FileDialogOptions file;        // file dialogs
};

class ScriptedUiServices : public UiServices {
public:
    // Answers, used in the order given.
    void AnswerMessage(MsgButton button);
    void AnswerFile(const std::string& fileName, int filterIndex = 1);
    void CancelFile();
    void AnswerColour(std::uint32_t colour);
    void CancelColour();
    void AnswerFont(const FontChoice& font);
    void CancelFont();
    void AnswerPrint(const PrintSettings& settings);
    void CancelPrint();
    // What OpenWithDefaultApplication returns.
    bool openSucceeds = true;

    // What was shown and done.
    const std::vector<Shown>& AllShown() const { return shown_; }
    // The texts of all message boxes, in order.
    std::vector<std::string> Messages() const;
    std::string LastMessage() const;
    const std::vector<int>& Beeps() const { return beeps_; }
    const std::vector<std::string>& OpenedFiles() const { return opened_; }
    const std::vector<std::string>& Problems() const { return problems_; }
    std::size_t PendingAnswers() const { return answers_.size(); }
    void Clear();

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

private:
    enum class AnswerKind { Message, File, Colour, Font, Print };
    struct Answer {
        explicit Answer(AnswerKind k) : kind(k) {}
        AnswerKind kind;
        MsgButton button = mbOK;
        bool cancelled = false;
        FileDialogResult file;
        std::uint32_t colour = 0;
        FontChoice font;
        PrintSettings print;
    };
    std::optional<Answer> Take(AnswerKind kind, const std::string& what);
    std::optional<FileDialogResult> FileDialog(ShownKind kind, const FileDialogOptions& options);
    bool Print(ShownKind kind, PrintSettings& settings);

    std::deque<Answer> answers_;
    std::vector<Shown> shown_;
    std::vector<int> beeps_;
    std::vector<std::string> opened_;
    std::vector<std::string> problems_;
};

}  // namespace suite
