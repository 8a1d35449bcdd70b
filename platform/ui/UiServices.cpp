/*
 * Holds the process-wide choice of dialog services and builds the short message forms and the
 * file-name helpers around it. Ui() looks in three places in turn: the services given to SetUi,
 * those registered with SetDefaultUi, and a console object built on first use. The two pointers
 * are plain and unlocked, and nothing here deletes what they point to. The short forms all end in
 * the virtual MessageBox.
 */
#include "platform/ui/UiServices.h"

#include <filesystem>

#include "platform/ui/ConsoleUiServices.h"

namespace suite {

namespace {

// Both start as constant null, so a static constructor in another source file may call
// SetDefaultUi before main and its value is not overwritten later.
UiServices* current = nullptr;
UiServices* installedDefault = nullptr;

UiServices& DefaultUi() {
    if (installedDefault != nullptr) return *installedDefault;
    static ConsoleUiServices console;
    return console;
}

std::string Trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Keeps empty pieces: "a||b" gives "a", "" and "b", and an empty string gives one empty piece.
// ParseFileFilter needs this to keep descriptions and patterns in step.
std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = s.find(separator, start);
        parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

UiServices& Ui() { return current != nullptr ? *current : DefaultUi(); }

void SetDefaultUi(UiServices* services) { installedDefault = services; }

UiServices* SetUi(UiServices* services) {
    UiServices* previous = current;
    current = services;
    return previous;
}

void UiServices::ShowMessage(const std::string& text, const std::string& caption) {
    MessageBox(text, caption, MsgKind::Plain, mbOK);
}

void UiServices::ShowError(const std::string& text, const std::string& caption) {
    MessageBox(text, caption, MsgKind::Error, mbOK);
}

void UiServices::ShowWarning(const std::string& text, const std::string& caption) {
    MessageBox(text, caption, MsgKind::Warning, mbOK);
}

bool UiServices::PlayFilm(const std::string& path) {
    if (OpenWithDefaultApplication(path)) return true;
    std::error_code ec;
    // The error code overload reports failure without throwing; the path is then shown as it was
    // given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    ShowMessage("No player could be started to show the new AVI.\nIt is saved as " +
                (ec ? path : absolute.lexically_normal().string()));
    return false;
}

void UiServices::ShowHelp(int /*context*/) { MessageBox(kMsgHelpNotInstalled, "Help", MsgKind::Information, mbOK); }

bool UiServices::Question(const std::string& text, const std::string& caption) {
    return MessageBox(text, caption, MsgKind::Confirmation, mbYesNo) == mbYes;
}

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilter> result;
    if (filter.empty()) return result;
    std::vector<std::string> parts = Split(filter, '|');
    // A last description without patterns is dropped: "A|*.a|B" has three parts, so the loop ends
    // after the pair at 0.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f;
        f.description = parts[i];
        for (const std::string& p : Split(parts[i + 1], ';')) {
            std::string pattern = Trimmed(p);
            if (!pattern.empty()) f.patterns.push_back(pattern);
        }
        result.push_back(std::move(f));
    }
    return result;
}

std::string WithDefaultExt(const std::string& fileName, const std::string& defaultExt) {
    if (defaultExt.empty() || fileName.empty()) return fileName;
    // Only the part after the last slash is searched for a dot, so "v1.2/map" with "lem" becomes
    // "v1.2/map.lem".
    std::size_t slash = fileName.find_last_of('/');
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (base.empty() || base.find('.') != std::string::npos) return fileName;
    std::string ext = defaultExt.front() == '.' ? defaultExt.substr(1) : defaultExt;
    return fileName + "." + ext;
}

}  // namespace suite
