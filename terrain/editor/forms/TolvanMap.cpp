// The main window's map commands: new, open, save, zoom, background,
// display switches, undo and the question before edits are lost.
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QImage>
#include <QScrollArea>

#include <cmath>
#include <exception>

#include "forms/FlEdit.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"
#include "platform/base/Stream.h"
#include "platform/raster/BmpFile.h"
#include "platform/raster/PictureMemory.h"
#include "platform/raster/qt/ImageQt.h"
#include "platform/ui/UiServices.h"
#include "terrain/core/MapErrors.h"
#include "terrain/editor/NewMapSize.h"
#include "terrain/editor/TerrainSettings.h"
#include "terrain/editor/forms/DefineNetHost.h"
#include "terrain/editor/MapCreation.h"
#include "terrain/editor/forms/NewMapDlg.h"
#include "terrain/editor/forms/Tolvan.h"

namespace suite {

namespace {

// Label and pattern are split by a bar. Open and Save As share this text, so both offer the same
// kind of file.
const char* const kMapFilter = "Landscape Map (*.lem)|*.lem";
const std::string kMsgNewMapDialog = "E0048 Error creating New Map dialog";
const std::string kMsgLoadBmp = "E0002 Error loading bmp file";
const std::string kMsgSaveChanges = "The map has been changed. Save the changes?";
const std::string kMsgNoMapToSave = "There is no map to save: open or create a map first";

// The hourglass for as long as the object lives.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so a set must be matched by one restore. The
    // destructor gives it on a plain return and on an exception alike; a copy would restore twice,
    // so copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A type of its own lets the inner catch in NewMapClick take just the unusable typed values, while
// other exceptions go on to the outer catch and its dialog message.
SUITE_DECLARE_ERROR(EConvertError);

}  // namespace

// Return values of the calls inside the try are not looked at: a refusal has to arrive as an
// exception. The real net is rebuilt only after the same arguments have already built the trial.
bool TTolvanForm::CreateMap(int units, int columns, int rows, double spacing) {
    WaitCursor wait;
    bool created = false;
    try {
        CheckCreateMapSize(columns, rows);
        // Read once and handed to both builds, so the trial is made with the very settings the
        // real map gets.
        const TTerrainSettings terrains = ReadTerrainSettings();
        // Built once aside first, so a refused size leaves the map as it is.
        TNet trial;
        CreateNewMap(trial, units, columns, rows, spacing, terrains);
        mapExists_ = false;
        CreateNewMap(DefineNet, units, columns, rows, spacing, terrains);
        // A new map has no file yet: Save asks for one.
        mapFileName_.clear();
        created = true;
    } catch (const std::exception&) {
        // The map stays as it was; nothing is shown.
    }
    MapChanged();
    return created;
}

// The old map is dropped before the new file is opened, so a caller must settle unsaved edits
// first, as OpenMapClick does. Failure comes in two ways, an exception or a false from
// LoadFromStream; both empty the net and the view and leave mapFileName_ as it was.
bool TTolvanForm::LoadMap(const std::string& fileName) {
    if (mapExists_) DefineNet.Clear();
    bool loaded = false;
    try {
        TFileStream stream(fileName, FileMode::OpenRead);
        loaded = DefineNet.LoadFromStream(stream);
    } catch (const std::exception& e) {
        DefineNet.Clear();
        ShowNoMap();
        Ui().ShowError(e.what());
        return false;
    }
    if (!loaded) {
        // A load refused part way holds what was read before the fault; the
        // view stays empty until the next New, Open or import.
        DefineNet.Clear();
        ShowNoMap();
        // The message is read after Clear, so it has to outlive the clearing. With an empty
        // message the false result is the sole sign of failure.
        if (!DefineNet.LoadMessage().empty()) {
            Ui().ShowError(MapLoadFailure(DefineNet, fileName), DefineNet.LoadMessageCaption());
        }
        return false;
    }
    mapFileName_ = fileName;
    MapChanged();
    return true;
}

// Brings the window in step with the map now in DefineNet. The height limits come first because
// the legend is worked out from them, and drawing comes last, when limits, tool and palettes are
// settled.
void TTolvanForm::MapChanged() {
    mapExists_ = true;
    DefineNet.MaxHeightLimit = DefineNet.Header.MaxHeight;
    DefineNet.MinHeightLimit = DefineNet.Header.MinHeight;
    DefineNet.SetTool(etNone, nullptr);
    // Both zooms start equal, so FlipZoomButtonClick does nothing until a zoom step has moved Zoom
    // away from this value.
    alternateZoom_ = DefineNet.Zoom;
    Undo->setEnabled(false);
    DefineNet.Modified = false;
    UpdateHeightLegend();
    UpdateTerrainPalette();
    UpdateMapInfo();
    ShowAtZoom();
}

// Clearing the flag makes both save commands refuse and lets ConfirmLoseChanges pass without a
// question. The net itself is not emptied here; LoadMap does that before calling.
void TTolvanForm::ShowNoMap() {
    mapExists_ = false;
    DefineNet.ViewBitmap.Resize(0, 0);
    DefineNetHost->SyncSize();
}

void TTolvanForm::ShowAtZoom() {
    // The order matters: the bitmap gets its size for the current Zoom, the host widget follows
    // it, and then the map is redrawn at that size.
    DefineNet.SizeViewBitmap();
    DefineNetHost->SyncSize();
    DefineNet.Redraw(true);
    DefineNet.Invalidate();
}

bool TTolvanForm::ConfirmLoseChanges() {
    if (!mapExists_ || !DefineNet.Modified) return true;
    switch (Ui().MessageBox(kMsgSaveChanges, "Tolvan", MsgKind::Confirmation, mbYesNoCancel)) {
        case mbYes:
            // SaveMapClick returns nothing, so Modified tells how it went. SaveTo clears it only
            // after the write succeeds; a cancelled Save As or a failed write leaves it set, and
            // the caller's action is called off.
            SaveMapClick();
            return !DefineNet.Modified;
        case mbNo: return true;
        default: return false;
    }
}

void TTolvanForm::NewMapClick() {
    if (!ConfirmLoseChanges()) return;
    try {
        TCreateMapDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted) return;
        int units = 0, columns = 0, rows = 0;
        double spacing = 0;
        try {
            bool ok[2] = {};
            const auto typed = TFloatEdit::Parse(dialog.SpacingMaskEdit->text().trimmed(),
                                                 dialog.SpacingMaskEdit->DecimalSeparator());
            columns = dialog.XMaskEdit->text().trimmed().toInt(&ok[0]);
            rows = dialog.YMaskEdit->text().trimmed().toInt(&ok[1]);
            // An empty or non-numeric field fails its parse. The finite test is made on the value
            // as a double, the type CreateMap takes, so a number too large for a double is refused
            // as well.
            if (!typed || !ok[0] || !ok[1] || !std::isfinite(static_cast<double>(*typed))) {
                throw EConvertError(kMsgInvalidMapSize);
            }
            spacing = static_cast<double>(*typed);
            // The list position is passed on as the units number, so the order of the combo's
            // entries carries meaning and can't be changed alone.
            units = dialog.MapUnitsCombo->currentIndex();
        } catch (const EConvertError& e) {
            Ui().ShowError(e.what());
            return;
        }
        CreateMap(units, columns, rows, spacing);
    } catch (const std::exception&) {
        Ui().ShowError(kMsgNewMapDialog);
    }
}

void TTolvanForm::OpenMapClick() {
    if (!ConfirmLoseChanges()) return;
    FileDialogOptions options;
    options.filter = kMapFilter;
    options.fileMustExist = true;
    options.pathMustExist = true;
    if (auto chosen = Ui().OpenFile(options)) LoadMap(chosen->fileName);
}

bool TTolvanForm::SaveTo(const std::string& fileName) {
    try {
        SaveMapFile(DefineNet, fileName);
        DefineNet.Modified = false;
        return true;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        // Finding the prefix at position 0 means "starts with". A text that already opens with
        // kMsgSaveError is shown whole, with its details; another exception's text is replaced by
        // the plain message.
        Ui().ShowError(text.rfind(kMsgSaveError, 0) == 0 ? text : kMsgSaveError);
        return false;
    }
}

bool TTolvanForm::RefuseSaveWithoutMap() {
    // After a refused load the view holds no map: nothing is written, and
    // the file last opened or saved stays as it is.
    if (mapExists_) return false;
    Ui().ShowError(kMsgNoMapToSave);
    return true;
}

void TTolvanForm::SaveMapClick() {
    if (RefuseSaveWithoutMap()) return;
    // A map made by CreateMap has no name and goes through Save As. The hourglass is set after
    // this branch, so it does not cover the file dialog.
    if (mapFileName_.empty()) {
        SaveAsMapClick();
        return;
    }
    WaitCursor wait;
    SaveTo(mapFileName_);
}

void TTolvanForm::SaveAsMapClick() {
    if (RefuseSaveWithoutMap()) return;
    FileDialogOptions options;
    options.filter = kMapFilter;
    options.defaultExt = "lem";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    options.fileName = mapFileName_;
    auto chosen = Ui().SaveFile(options);
    if (!chosen) return;
    mapFileName_ = chosen->fileName;
    SaveTo(mapFileName_);
}

void TTolvanForm::UndoClick() { DefineNet.Undo(); }

void TTolvanForm::ZoomInButtonClick() {
    // The limit is tested first, so ZoomStep is not called at 50 or above. When it reports false,
    // nothing is erased or redrawn.
    if (DefineNet.Zoom >= 50 || !DefineNet.ZoomStep(true)) return;
    DefineNet.EraseSectionPath();
    ShowAtZoom();
}

void TTolvanForm::ZoomOutButtonClick() {
    // Zoom 2 may still be stepped down; at 1 the button does nothing.
    if (DefineNet.Zoom < 2 || !DefineNet.ZoomStep(false)) return;
    DefineNet.EraseSectionPath();
    ShowAtZoom();
}

// Zoom steps leave alternateZoom_ alone, so this goes back to the zoom held there. Loaded at 5 and
// stepped to 8, the first click gives Zoom 5 and keeps 8 for the next click.
void TTolvanForm::FlipZoomButtonClick() {
    if (DefineNet.Zoom == alternateZoom_) return;
    std::swap(DefineNet.Zoom, alternateZoom_);
    DefineNet.EraseSectionPath();
    ShowAtZoom();
}

void TTolvanForm::RedrawButtonClick() {
    DefineNet.Redraw(true);
    DefineNet.EraseSectionPath();
    DefineNet.Invalidate();
}

void TTolvanForm::LoadBMPButtonClick() {
    FileDialogOptions options;
    options.filter = "Bitmap (*.bmp)|*.bmp";
    options.fileMustExist = true;
    options.pathMustExist = true;
    auto chosen = Ui().OpenFile(options);
    if (!chosen) return;
    // Read through the suite's own opener: a FIFO or a device is refused
    // with the system's reason instead of holding the window.
    const InputBytes file = ReadInputBytes(chosen->fileName, kPictureBudgetBytes);
    // The message names the picture and says why it gave none.
    auto refuse = [&](const std::string& reason) {
        Ui().ShowError(kMsgLoadBmp + ReasonSuffix(reason) + "\nFile: " + EscapedFileName(chosen->fileName));
    };
    // Each refusal returns before DefineNet is touched, so a background loaded earlier stays in
    // use.
    if (!file.Ok) {
        refuse(file.Reason);
        return;
    }
    // A file cut short is refused, not shown with its missing rows made up.
    const std::string fault = BmpFileFault(std::vector<std::uint8_t>(file.Bytes.begin(), file.Bytes.end()));
    QImage picture;
    // The tests run left to right, so Qt decodes the bytes only when BmpFileFault found nothing.
    // If Qt then fails, there is no fault text and kBmpKindNotRead is given as the reason.
    if (!fault.empty() || !picture.loadFromData(QByteArrayView(file.Bytes), "BMP") || picture.isNull()) {
        refuse(fault.empty() ? kBmpKindNotRead : fault);
        return;
    }
    DefineNet.BackgroundBitmap = FromQImage(picture);
    DefineNet.BackgroundLoaded = true;
    DefineNet.Redraw(true);
    DefineNet.Invalidate();
}

// One handler reads all four boxes again, so it need not know which one changed. The zoom is the
// same, so the view is redrawn without being resized.
void TTolvanForm::DisplayCheckClick() {
    DefineNet.ShowHeights = HeightsCheck->isChecked();
    DefineNet.ShowTerrains = TerrainCheck->isChecked();
    DefineNet.ShowOverlays = ObjectsCheck->isChecked();
    DefineNet.ShowBackground = BackCheck->isChecked();
    DefineNet.Redraw(true);
    DefineNet.Invalidate();
}

}  // namespace suite
