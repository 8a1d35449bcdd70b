/*
 * Shows the dialogs with Qt Widgets and converts between the suite's records and Qt's types on the
 * way in and out. Opening and saving share RunFileDialog, and the two print dialogs share
 * RunPrintDialog. A filter string becomes Qt name filters through QtNameFilters, and
 * ChosenFilterIndex later finds the user's choice in that same list, so both must keep its order.
 * A static object near the end registers one instance as the default during static initialisation.
 */
#include "platform/ui/qt/QtUiServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "platform/ui/ConsoleUiServices.h"

namespace suite {

namespace {

// The cast also fails for a null instance and for an application object without widgets, so both
// count as having none.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// mbAll has no case here because MessageBox adds that button itself, with its own label.
QMessageBox::StandardButton StandardFor(MsgButton b) {
    switch (b) {
        case mbOK: return QMessageBox::Ok;
        case mbCancel: return QMessageBox::Cancel;
        case mbYes: return QMessageBox::Yes;
        case mbNo: return QMessageBox::No;
        case mbAbort: return QMessageBox::Abort;
        case mbRetry: return QMessageBox::Retry;
        case mbIgnore: return QMessageBox::Ignore;
        default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconFor(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information: return QMessageBox::Information;
        case MsgKind::Warning: return QMessageBox::Warning;
        case MsgKind::Error: return QMessageBox::Critical;
        case MsgKind::Confirmation: return QMessageBox::Question;
        case MsgKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// A message as the box shows it: every run without a blank that is too long
// for a line (a long file name) gets places where the line may break (zero
// width spaces) after each '/' and after every kRun characters without one,
// so that the box wraps it and shows both its ends. Shorter text is left
// as it is.
QString BreakableText(const QString& text) {
    constexpr qsizetype kRun = 40;
    QString out;
    out.reserve(text.size() + text.size() / kRun + 1);
    qsizetype wordStart = 0;
    // Runs one step past the last character so that the final word is written out too, though no
    // blank follows it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace()) continue;
        const QStringView word = QStringView(text).mid(wordStart, i - wordStart);
        if (word.size() <= kRun) {
            out += word;
        } else {
            qsizetype sinceBreak = 0;
            for (qsizetype k = 0; k < word.size(); ++k) {
                const QChar c = word[k];
                out += c;
                ++sinceBreak;
                const bool last = k + 1 == word.size();
                // A break never follows the last character and never splits a surrogate pair. A
                // run of 100 plain letters gets breaks after the 40th and the 80th; a slash
                // restarts the count.
                if (!last && !c.isHighSurrogate() && (c == '/' || sinceBreak >= kRun)) {
                    out += QChar(0x200B);
                    sinceBreak = 0;
                }
            }
        }
        if (i < text.size()) out += text[i];
        wordStart = i + 1;
    }
    return out;
}

// Red sits in the lowest byte, so 0x0000FF is pure red; FromQColor packs the same way, and red 255
// with green 128 gives 0x0080FF.
QColor ToQColor(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::uint32_t FromQColor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

std::optional<FileDialogResult> RunFileDialog(const FileDialogOptions& o, bool save) {
    if (!HaveWidgets()) return std::nullopt;
    QFileDialog dialog(QApplication::activeWindow(), Q(o.title.empty() ? (save ? "Save As" : "Open") : o.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) dialog.setFileMode(QFileDialog::AnyFile);
    else dialog.setFileMode(o.allowMultiSelect ? QFileDialog::ExistingFiles
                            : o.fileMustExist  ? QFileDialog::ExistingFile
                                               : QFileDialog::AnyFile);
    // Qt's option is the negative of ours, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.overwritePrompt);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    std::vector<std::string> filters = QtNameFilters(o.filter);
    QStringList names;
    for (const std::string& f : filters) names << Q(f);
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        // Turns the count from 1 into a position from 0: 2 selects position 1, and a value outside
        // the list selects the first filter.
        int index = o.filterIndex >= 1 && o.filterIndex <= names.size() ? o.filterIndex - 1 : 0;
        // By position: the dialog keeps the filters with runs of blanks made one.
        dialog.selectNameFilter(dialog.nameFilters().value(index));
    }
    if (!o.defaultExt.empty()) dialog.setDefaultSuffix(Q(o.defaultExt));
    QFileInfo proposed(Q(o.fileName));
    QString folder = Q(o.initialDir);
    // A folder in the proposed name wins over initialDir. A folder that does not exist is not set,
    // which leaves the dialog's own starting place.
    if (!o.fileName.empty() && o.fileName.find('/') != std::string::npos) folder = proposed.absolutePath();
    if (!folder.isEmpty() && QDir(folder).exists()) dialog.setDirectory(folder);
    if (!o.fileName.empty()) dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    FileDialogResult result;
    for (const QString& f : chosen) result.files.push_back(S(f));
    result.fileName = result.files.front();
    // Compared with the list built above, not the dialog's altered copy, so the index counts the
    // pairs of the caller's filter string.
    result.filterIndex = ChosenFilterIndex(filters, S(dialog.selectedNameFilter()));
    // An existing file that cannot be written is turned down after the dialog closes, with the
    // same empty result as a cancel. A new name passes, since it does not exist yet.
    if (save && o.noReadOnlyReturn && QFileInfo::exists(chosen.front()) && !QFileInfo(chosen.front()).isWritable())
        return std::nullopt;
    return result;
}

void FromPrinter(const QPrinter& printer, PrintSettings& s) {
    s.printerName = S(printer.printerName());
    s.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    s.copies = printer.copyCount();
    s.outputFile = S(printer.outputFileName());
}

// The dialog edits a local printer filled from settings. Settings are written only after
// acceptance, which is what keeps them unchanged on a cancel. Setup differs in its title and in
// leaving out the page range and selection choices.
bool RunPrintDialog(PrintSettings& settings, bool setupOnly) {
    if (!HaveWidgets()) return false;
    QPrinter printer;
    ToPrinter(settings, printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (setupOnly) {
        dialog.setWindowTitle(QObject::tr("Print Setup"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    FromPrinter(printer, settings);
    return true;
}

}  // namespace

// An empty printer name or output file leaves the printer's own value alone, and a copy count
// below 1 becomes 1.
void ToPrinter(const PrintSettings& s, QPrinter& printer) {
    if (!s.printerName.empty()) printer.setPrinterName(Q(s.printerName));
    printer.setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(s.copies < 1 ? 1 : s.copies);
    if (!s.outputFile.empty()) printer.setOutputFileName(Q(s.outputFile));
}

// Gives one name filter per pair, in the same order. "Maps|*.lem" becomes "Maps (*.lem *.LEM)",
// while "*.*" appears once because its variants are equal.
std::vector<std::string> QtNameFilters(const std::string& filter) {
    std::vector<std::string> out;
    for (const FileFilter& f : ParseFileFilter(filter)) {
        QStringList patterns;
        for (const std::string& p : f.patterns) {
            QString q = Q(p);
            for (const QString& variant : {q, q.toLower(), q.toUpper()})
                if (!patterns.contains(variant)) patterns << variant;
        }
        out.push_back(S(Q(f.description) + " (" + patterns.join(' ') + ")"));
    }
    return out;
}

int ChosenFilterIndex(const std::vector<std::string>& nameFilters, const std::string& selected) {
    const QString chosen = Q(selected).simplified();
    for (std::size_t i = 0; i < nameFilters.size(); ++i) {
        const QString name = Q(nameFilters[i]).simplified();
        // The description alone: the patterns are the last part in brackets.
        const qsizetype patterns = name.lastIndexOf(" (");
        if (chosen == name || (patterns > 0 && chosen == name.left(patterns))) return static_cast<int>(i) + 1;
    }
    return 1;
}

MsgButton QtUiServices::MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                                   MsgButtons buttons) {
    // Unknown bits are dropped first, then an empty set becomes OK, so there is a button to make
    // before made.front() is used below.
    buttons &= mbOK | mbCancel | mbYes | mbNo | mbAbort | mbRetry | mbIgnore | mbAll;
    if (buttons == mbNone) buttons = mbOK;
    if (!HaveWidgets()) {
        std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << '\n';
        // Nobody can press a button here, so the answer is the one used when a box is closed
        // without a choice.
        return EscapeButton(buttons);
    }
    QMessageBox box(IconFor(kind), Q(caption.empty() ? S(QCoreApplication::applicationName()) : caption),
                    BreakableText(Q(text)),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Without this Qt may take text that looks like HTML for markup and hide parts of it.
    box.setTextFormat(Qt::PlainText);
    // Links each Qt button to its flag, since the box reports the click as a button pointer; this
    // also covers the custom All button.
    std::vector<std::pair<QAbstractButton*, MsgButton>> made;
    for (MsgButton b : kMsgButtonOrder) {
        if (!(buttons & b)) continue;
        QAbstractButton* button = b == mbAll ? box.addButton(QObject::tr("&All"), QMessageBox::AcceptRole)
                                             : box.addButton(StandardFor(b));
        made.emplace_back(button, b);
    }
    // The Enter key presses the first requested button in kMsgButtonOrder, which need not be the
    // escape button.
    box.setDefaultButton(qobject_cast<QPushButton*>(made.front().first));
    MsgButton escape = EscapeButton(buttons);
    for (auto& [button, b] : made)
        if (b == escape) box.setEscapeButton(button);
    box.exec();
    for (auto& [button, b] : made)
        if (box.clickedButton() == button) return b;
    return escape;
}

std::optional<FileDialogResult> QtUiServices::OpenFile(const FileDialogOptions& options) {
    return RunFileDialog(options, false);
}

std::optional<FileDialogResult> QtUiServices::SaveFile(const FileDialogOptions& options) {
    return RunFileDialog(options, true);
}

std::optional<std::uint32_t> QtUiServices::ChooseColour(std::uint32_t initial, bool /*fullOpen*/) {
    if (!HaveWidgets()) return std::nullopt;
    QColor chosen = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow());
    // An invalid colour is how Qt reports a cancelled dialog.
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
}

std::optional<FontChoice> QtUiServices::ChooseFont(const FontChoice& initial) {
    if (!HaveWidgets()) return std::nullopt;
    const LogFont& lf = initial.font;
    // The length is bounded by the array, as a face name that fills it has no closing zero.
    std::string face(lf.lfFaceName.data(), strnlen(lf.lfFaceName.data(), lf.lfFaceName.size()));
    QFont font(Q(face));
    // The sign is dropped, so -16 and 16 both ask for 16 pixels. Zero becomes 13 because Qt needs
    // a positive size.
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    font.setPixelSize(pixels > 0 ? pixels : 13);
    // A weight of zero or less becomes 400; the clamp keeps the rest within the range Qt accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight > 0 ? lf.lfWeight : 400, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
    if (!ok) return std::nullopt;
    FontChoice result = initial;
    LogFont& out = result.font;
    // Cut to one less than the array, so that after the fill below at least one closing zero
    // remains.
    std::string family = S(chosen.family()).substr(0, out.lfFaceName.size() - 1);
    out.lfFaceName.fill('\0');
    std::copy(family.begin(), family.end(), out.lfFaceName.begin());
    // A font sized in points has no pixel size (-1), so points are converted at 96 per inch: 12
    // points give 16.5, cut to 16, and lfHeight becomes -16.
    int height = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                        : static_cast<int>(chosen.pointSizeF() * 96.0 / 72.0 + 0.5);
    out.lfHeight = -height;  // character height
    out.lfWeight = static_cast<std::int32_t>(chosen.weight());
    out.lfItalic = chosen.italic() ? 1 : 0;
    out.lfUnderline = chosen.underline() ? 1 : 0;
    out.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    return result;
}

bool QtUiServices::PrintSetup(PrintSettings& settings) { return RunPrintDialog(settings, true); }

bool QtUiServices::PrintDialog(PrintSettings& settings) { return RunPrintDialog(settings, false); }

void QtUiServices::Beep(int /*kind*/) {
    // The console bell is flushed so that it sounds at once and does not wait in a buffer.
    if (HaveWidgets()) QApplication::beep();
    else std::cerr << '\a' << std::flush;
}

bool QtUiServices::OpenWithDefaultApplication(const std::string& path) {
    // A local file only, handed to the desktop's opener as a file URL: the
    // name is never seen by a shell.
    QFileInfo info(Q(path));
    // Checked first so that a missing file returns false without troubling the desktop. The path
    // is then made absolute, because a file URL cannot depend on the current folder.
    if (!info.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

namespace {

// The real dialogs are the default wherever this library is linked.
struct InstallQtUiServices {
    // Runs before a QApplication normally exists. That works because the class holds no data and
    // asks HaveWidgets() at each call. SetDefaultUi keeps only the pointer, so the object is
    // static and outlives this constructor.
    InstallQtUiServices() {
        static QtUiServices services;
        SetDefaultUi(&services);
    }
} installQtUiServices;

}  // namespace

}  // namespace suite

// Named on the link line of every program that links this library, so that
// the default above is linked although nothing calls it by name.
extern "C" {
// A const at namespace scope is private to its source file unless declared extern first; this
// declaration makes the name visible to the linker.
extern const int suite_qt_ui_services;
const int suite_qt_ui_services = 1;
}
