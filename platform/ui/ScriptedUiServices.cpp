/*
 * Plays the user's part from a script. The Answer and Cancel methods queue entries marked with a
 * dialog kind; a dialog call first records itself in shown_ and then, unless it is a plain OK
 * message, asks Take for the front entry. Take hands it over only if the kind fits, and otherwise
 * notes a problem, which the caller turns into a cancelled result. Order therefore matters:
 * answers must be queued in the order the dialogs will appear.
 */
#include "platform/ui/ScriptedUiServices.h"

namespace suite {

namespace {

// Prefers a button that declines, then takes one that is offered: Yes and No give No, OK and Retry
// give OK.
MsgButton CancelAnswer(MsgButtons buttons) {
    for (MsgButton b : {mbCancel, mbNo, mbAbort, mbIgnore})
        if (buttons & b) return b;
    for (MsgButton b : {mbOK, mbYes, mbRetry, mbAll})
        if (buttons & b) return b;
    return mbOK;
}

Shown ShownAs(ShownKind kind) {
    Shown s;
    s.kind = kind;
    return s;
}

}  // namespace

void ScriptedUiServices::AnswerMessage(MsgButton button) {
    Answer a(AnswerKind::Message);
    a.button = button;
    answers_.push_back(a);
}

void ScriptedUiServices::AnswerFile(const std::string& fileName, int filterIndex) {
    Answer a(AnswerKind::File);
    a.file.fileName = fileName;
    // The name goes into both fields, so code reading the single name and code reading the list
    // see the same choice.
    a.file.files = {fileName};
    a.file.filterIndex = filterIndex;
    answers_.push_back(a);
}

void ScriptedUiServices::CancelFile() {
    Answer a(AnswerKind::File);
    // A cancellation still has a kind: this one serves a file dialog, and a colour dialog that
    // meets it reports a problem.
    a.cancelled = true;
    answers_.push_back(a);
}

void ScriptedUiServices::AnswerColour(std::uint32_t colour) {
    Answer a(AnswerKind::Colour);
    a.colour = colour;
    answers_.push_back(a);
}

void ScriptedUiServices::CancelColour() {
    Answer a(AnswerKind::Colour);
    a.cancelled = true;
    answers_.push_back(a);
}

void ScriptedUiServices::AnswerFont(const FontChoice& font) {
    Answer a(AnswerKind::Font);
    a.font = font;
    answers_.push_back(a);
}

void ScriptedUiServices::CancelFont() {
    Answer a(AnswerKind::Font);
    a.cancelled = true;
    answers_.push_back(a);
}

void ScriptedUiServices::AnswerPrint(const PrintSettings& settings) {
    Answer a(AnswerKind::Print);
    a.print = settings;
    answers_.push_back(a);
}

void ScriptedUiServices::CancelPrint() {
    Answer a(AnswerKind::Print);
    a.cancelled = true;
    answers_.push_back(a);
}

std::vector<std::string> ScriptedUiServices::Messages() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown_)
        if (s.kind == ShownKind::Message) texts.push_back(s.text);
    return texts;
}

std::string ScriptedUiServices::LastMessage() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->kind == ShownKind::Message) return it->text;
    // Empty when no message was shown, but also when the last one had no text.
    return {};
}

// Leaves openSucceeds as the test set it.
void ScriptedUiServices::Clear() {
    answers_.clear();
    shown_.clear();
    beeps_.clear();
    opened_.clear();
    problems_.clear();
}

std::optional<ScriptedUiServices::Answer> ScriptedUiServices::Take(AnswerKind kind, const std::string& what) {
    if (answers_.empty()) {
        problems_.push_back("no answer for " + what);
        return std::nullopt;
    }
    // An answer of the wrong kind stays at the front. With a colour and then a file answer queued,
    // a file dialog gets nothing, a following colour dialog gets its colour, and the file answer
    // is still pending.
    if (answers_.front().kind != kind) {
        problems_.push_back("the next answer is for another dialog than " + what);
        return std::nullopt;
    }
    // Copied before pop_front, which destroys the entry.
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

MsgButton ScriptedUiServices::MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                                         MsgButtons buttons) {
    if (buttons == mbNone) buttons = mbOK;
    Shown s;
    s.kind = ShownKind::Message;
    s.caption = caption;
    s.text = text;
    s.icon = kind;
    s.buttons = buttons;
    // Recorded before an answer is looked for, so a message that finds none still appears in
    // Messages().
    shown_.push_back(s);
    // Only OK by itself skips the queue, which includes a call with no buttons; OK with Cancel
    // needs an answer.
    if (buttons == mbOK) return mbOK;
    auto answer = Take(AnswerKind::Message, "message \"" + text + "\"");
    if (!answer) return CancelAnswer(buttons);
    // The answer has left the queue by now, so an unsuitable button is used up. Yes for a box with
    // OK and Cancel adds a problem and returns Cancel.
    if (!(buttons & answer->button)) {
        problems_.push_back("answered with a button the message \"" + text + "\" does not offer");
        return CancelAnswer(buttons);
    }
    return answer->button;
}

std::optional<FileDialogResult> ScriptedUiServices::FileDialog(ShownKind kind, const FileDialogOptions& options) {
    Shown s;
    s.kind = kind;
    s.caption = options.title;
    s.file = options;
    shown_.push_back(s);
    // Open and save dialogs draw on the same kind of answer; only the recorded kind tells them
    // apart.
    auto answer = Take(AnswerKind::File, "file dialog \"" + options.title + "\"");
    if (!answer || answer->cancelled) return std::nullopt;
    FileDialogResult result = answer->file;
    // Only saving applies the default extension, to the name and the list alike so that the two
    // stay in step.
    if (kind == ShownKind::SaveFile) {
        result.fileName = WithDefaultExt(result.fileName, options.defaultExt);
        for (std::string& f : result.files) f = WithDefaultExt(f, options.defaultExt);
    }
    return result;
}

std::optional<FileDialogResult> ScriptedUiServices::OpenFile(const FileDialogOptions& options) {
    return FileDialog(ShownKind::OpenFile, options);
}

std::optional<FileDialogResult> ScriptedUiServices::SaveFile(const FileDialogOptions& options) {
    return FileDialog(ShownKind::SaveFile, options);
}

// The initial colour is neither recorded nor returned; a cancelled dialog gives no value.
std::optional<std::uint32_t> ScriptedUiServices::ChooseColour(std::uint32_t, bool) {
    shown_.push_back(ShownAs(ShownKind::Colour));
    auto answer = Take(AnswerKind::Colour, "colour dialog");
    if (!answer || answer->cancelled) return std::nullopt;
    return answer->colour;
}

std::optional<FontChoice> ScriptedUiServices::ChooseFont(const FontChoice&) {
    shown_.push_back(ShownAs(ShownKind::Font));
    auto answer = Take(AnswerKind::Font, "font dialog");
    if (!answer || answer->cancelled) return std::nullopt;
    return answer->font;
}

// Setup and print dialogs share one kind of answer. On success it replaces the settings as a
// whole; on cancel the caller's settings stay untouched.
bool ScriptedUiServices::Print(ShownKind kind, PrintSettings& settings) {
    shown_.push_back(ShownAs(kind));
    auto answer = Take(AnswerKind::Print, "print dialog");
    if (!answer || answer->cancelled) return false;
    settings = answer->print;
    return true;
}

bool ScriptedUiServices::PrintSetup(PrintSettings& settings) { return Print(ShownKind::PrintSetup, settings); }

bool ScriptedUiServices::PrintDialog(PrintSettings& settings) { return Print(ShownKind::Print, settings); }

void ScriptedUiServices::Beep(int kind) { beeps_.push_back(kind); }

bool ScriptedUiServices::OpenWithDefaultApplication(const std::string& path) {
    // The path is recorded even when openSucceeds makes the call report failure.
    opened_.push_back(path);
    return openSucceeds;
}

}  // namespace suite
