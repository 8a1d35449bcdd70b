// The main window's image commands: the Image menu and the preview's pop-up
// menu (the clipboard's picture copied, pasted, saved and written into a
// frame's file; the preview saved; a frame opened in the desktop's viewer)
// and the automatic paste of new pictures on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>

#include "avi/builder/Jpegenc.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/DibPrint.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "forms/MRPanel.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

// Moves pictures between the clipboard, files and the frame list. The list holds file names, not
// pictures, so a pasted picture is first written to a file, and the name is linked only once that
// file exists. Changes that add a row go through ListCommand. The menus' captions and enabled
// states are worked out anew at each opening from the list, the clipboard and ViewDIB, the
// preview. Since a command can also start from a shortcut or the pop-up menu, the handlers test
// their own conditions again. Printing borrows the build panel and its Cancel button.
QAction* ImageItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

// The clipboard's picture as a bitmap; empty when it holds none.
TFrameBitmap ClipboardBitmap() {
    TFrameBitmap bitmap;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Text or files on the clipboard end here with an empty bitmap, which callers treat as nothing
    // to do.
    if (data == nullptr || !data->hasImage()) return bitmap;
    // Brings whatever format the clipboard has to three bytes a pixel, blue first, the layout of
    // BgrImage. A picture that cannot be read comes out null and is caught by the next line.
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_BGR888);
    if (image.isNull()) return bitmap;
    bitmap.SetSize(image.width(), image.height());
    // Copied row by row because QImage pads its rows to a multiple of four bytes. A row 5 pixels
    // wide has 15 bytes of colour but takes up 16, and one copy of the whole block would slant the
    // picture.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), static_cast<std::size_t>(image.width()) * 3, bitmap.Image.Pixel(0, y));
    return bitmap;
}

// The row length is given as width * 3 because the bitmap's rows have no padding, which QImage
// would otherwise assume. A QImage made this way only points at the bitmap's memory; copy() gives
// it its own, so it stays valid when the bitmap changes or goes.
QImage ImageOf(const TFrameBitmap& bitmap) {
    const BgrImage& image = bitmap.Image;
    return QImage(image.bgr.data(), image.width, image.height, image.width * 3, QImage::Format_BGR888).copy();
}

QString WithoutFolder(const QString& name) { return QFileInfo(name).fileName(); }

}  // namespace

// Creates both menus and connects them. OptionsMenu has to be on the menu bar already. Many
// captions given here are placeholders that ImageMenuClick or PopupMenu2Popup replaces before the
// user sees them.
void TAVIListWnd::CreateImageMenus() {
    ImageMenu = new QMenu("&Image", this);
    ImageMenu->setObjectName("ImageMenu");
    menuBar()->insertMenu(OptionsMenu->menuAction(), ImageMenu);
    CopyImageMenu = ImageItem(ImageMenu, "CopyImageMenu", "Copy image");
    CopyImageMenu->setToolTip("This places the image in the clipboard");
    ImageMenu->addSeparator();
    PasteAtBeginningMenu = ImageItem(ImageMenu, "PasteAtBeginningMenu", "Paste at Beginning");
    GetSaveTempAdd = ImageItem(ImageMenu, "GetSaveTempAdd", "Get Image, Save as Temp. File, and Add Link",
                               QKeySequence("Ctrl+T"));
    PasteAtEndMenu = ImageItem(ImageMenu, "PasteAtEndMenu", "Paste at End");
    GetSaveAdd = ImageItem(ImageMenu, "GetSaveAdd", "Get Image, Save  as ... , Add Link", QKeySequence("Ctrl+G"));
    GetSaveIntoAdd =
        ImageItem(ImageMenu, "GetSaveIntoAdd", "Get Image, Save INTO ...,  Add Link ", QKeySequence("Ctrl+R"));
    ImageMenu->addSeparator();
    SaveImageMenu = ImageItem(ImageMenu, "SaveImageMenu", "Save a copy of current Image");
    SaveImageUpdateLinkMenu = ImageItem(ImageMenu, "SaveImageUpdateLinkMenu", "Save current Image + Update link ");
    ImageMenu->addSeparator();
    PrintScreenSizeMenu = ImageItem(ImageMenu, "PrintScreenSizeMenu", "Print image - screen size");
    PrintToFitMenu = ImageItem(ImageMenu, "PrintToFitMenu", "Print image - fit to page ");
    PrintAllMenu = ImageMenu->addMenu("Print All");
    PrintAllMenu->setObjectName("PrintAllMenu");
    PrintAllHorz1 = ImageItem(PrintAllMenu, "PrintAllHorz1", "=    in Rows      ");
    TileAllVert1 = ImageItem(PrintAllMenu, "TileAllVert1", "||    in Columns ");
    OneRow1 = ImageItem(PrintAllMenu, "OneRow1", "-     one row per page");
    OneColumn1 = ImageItem(PrintAllMenu, "OneColumn1", "|     one Column per page");
    N1Imageperpagefittopage1 = ImageItem(PrintAllMenu, "N1Imageperpagefittopage1", "1 Image per page - Fit to page");
    OneImageperpage1 = ImageItem(PrintAllMenu, "OneImageperpage1", "1 Image per page - Screen Size");
    // One handler for all six layouts; PrintAll tells them apart by comparing the sender with the
    // members.
    for (QAction* a : PrintAllMenu->actions()) connect(a, &QAction::triggered, this, [this, a] { PrintAll(a); });
    connect(PrintScreenSizeMenu, &QAction::triggered, this, [this] {
        if (!ViewDIB->Bitmap.Empty()) PrintImageScreenSize(ViewDIB->DIB);
    });
    connect(PrintToFitMenu, &QAction::triggered, this, [this] {
        if (!ViewDIB->Bitmap.Empty()) PrintImageFit(ViewDIB->DIB);
    });
    ImageMenu->addSeparator();
    // F4 belongs to "Assume all images are similar": one key cannot start
    // both, so the viewer is started from the menu only.
    SpawnMenu = ImageItem(ImageMenu, "SpawnMenu", "Start my default viewer with this image");
    connect(ImageMenu, &QMenu::aboutToShow, this, [this] { ImageMenuClick(); });
    connect(CopyImageMenu, &QAction::triggered, this, [this] { CopyImageMenuClick(); });
    // 0 stands for the front of the list, and -1 for its end, whatever its length.
    connect(PasteAtBeginningMenu, &QAction::triggered, this, [this] { PasteClipboardImage(0); });
    connect(PasteAtEndMenu, &QAction::triggered, this, [this] { PasteClipboardImage(-1); });
    connect(GetSaveTempAdd, &QAction::triggered, this, [this] { GetSaveTempAddClick(); });
    connect(GetSaveAdd, &QAction::triggered, this, [this] { GetSaveAddClick(); });
    connect(GetSaveIntoAdd, &QAction::triggered, this, [this] { GetSaveIntoAddClick(); });
    connect(SaveImageMenu, &QAction::triggered, this, [this] { SaveImageMenuClick(); });
    connect(SaveImageUpdateLinkMenu, &QAction::triggered, this, [this] { SaveImageUpdateLinkMenuClick(); });
    connect(SpawnMenu, &QAction::triggered, this, [this] { SpawnMenuClick(); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    CopyThisImage1 = ImageItem(PopupMenu2, "CopyThisImage1", "Copy This Image");
    GetAddImage2 = ImageItem(PopupMenu2, "GetAddImage2", "Past Clipboard Image at Selected Position");
    GetSaveAddImage2 =
        ImageItem(PopupMenu2, "GetSaveAddImage2", "Paste Clipboard Image at Selected Position (But save it first)");
    // The pop-up repeats commands of the Image menu with the same handlers, but its captions are
    // its own and are refreshed separately.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { PopupMenu2Popup(); });
    connect(CopyThisImage1, &QAction::triggered, this, [this] { CopyImageMenuClick(); });
    connect(GetAddImage2, &QAction::triggered, this, [this] { GetSaveTempAddClick(); });
    connect(GetSaveAddImage2, &QAction::triggered, this, [this] { GetSaveAddClick(); });
    PaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QWidget* w : {static_cast<QWidget*>(DPanel), PaintBox})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu2->popup(w->mapToGlobal(p)); });

    QAction* first = OptionsMenu->actions().value(0);
    AutopasteMenu = new QAction("AutoPaste new images from clipboard", OptionsMenu);
    AutopasteMenu->setObjectName("AutopasteMenu");
    AutopasteMenu->setToolTip("If checked: When a new image enters clipboard, Plivex will get it.");
    AutopasteMenu->setCheckable(true);
    OptionsMenu->insertAction(first, AutopasteMenu);
    connect(AutopasteMenu, &QAction::triggered, this, [this] { AutopasteMenuClick(); });
    // Comes at any change of the clipboard, text included; PasteClipboardImage drops what is not a
    // picture. While a build or a filling of the list is going on, the change is passed over and
    // not fetched later.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (AutoPaste && !Building && !FillingList) PasteClipboardImage(-1);
    });
}

bool TAVIListWnd::ClipboardHasImage() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage();
}

// Asks for both a selected row and a current one, since either can be there without the other.
// Handlers that read item(ItemIndex()) depend on this test.
bool TAVIListWnd::HasCurrentFrame() const { return LBEdit1->SelCount() > 0 && LBEdit1->ItemIndex() >= 0; }

// The position shown in captions, counted from 1. With the third row current, ItemIndex() is 2 and
// this gives 3; an empty list gives 1.
int TAVIListWnd::ImagePosition() const {
    return LBEdit1->count() > 0 ? LBEdit1->ItemIndex() + 1 : LBEdit1->count() + 1;
}

// Brings captions and enabled states up to date as the menu opens. Three things decide: a picture
// on the clipboard for the paste items, a current frame for the viewer and the link update, and a
// loaded preview for copying, saving and printing one image.
void TAVIListWnd::ImageMenuClick() {
    const QString k = QString::number(ImagePosition());
    GetSaveTempAdd->setText("Paste at Position " + k);
    GetSaveAdd->setText("Save clipboard image and add at position " + k);
    GetSaveIntoAdd->setText(HasCurrentFrame()
                                ? "Save clipboard image into " + WithoutFolder(LBEdit1->item(LBEdit1->ItemIndex())->text())
                                : QString("Save clipboard image into ..."));
    SaveImageMenu->setText("Save Image #" + k);
    SaveImageUpdateLinkMenu->setText("Save Image #" + k + " + Update Link.");
    const bool clip = ClipboardHasImage();
    for (QAction* a : {PasteAtBeginningMenu, PasteAtEndMenu, GetSaveAdd, GetSaveTempAdd, GetSaveIntoAdd})
        a->setEnabled(clip);
    SpawnMenu->setEnabled(HasCurrentFrame());
    SaveImageUpdateLinkMenu->setEnabled(HasCurrentFrame());
    PrintAllMenu->menuAction()->setEnabled(LBEdit1->count() > 0);
    const bool image = !ViewDIB->Bitmap.Empty();
    for (QAction* a : {CopyImageMenu, SaveImageMenu, PrintScreenSizeMenu, PrintToFitMenu}) a->setEnabled(image);
    const QString shown = WithoutFolder(CurrentImageName);
    PrintScreenSizeMenu->setText(image ? "Print " + shown + " screen size " : QString("Print screen size "));
    PrintToFitMenu->setText(image ? "Print " + shown + " page size " : QString("Print page size "));
}

void TAVIListWnd::PopupMenu2Popup() {
    const QString k = QString::number(ImagePosition());
    const bool clip = ClipboardHasImage();
    GetAddImage2->setText(clip ? "Paste at Position " + k : QString("No Image In Clipboard"));
    GetSaveAddImage2->setText(clip ? "Save clipboard image and add at position " + k : QString("No Image In Clipboard"));
}

void TAVIListWnd::CopyImageMenuClick() {
    if (ViewDIB->Bitmap.Empty()) return;
    QApplication::clipboard()->setImage(ImageOf(ViewDIB->Bitmap));
}

// Writes the clipboard's picture to a new temporary file and links it at a position counted from
// 0. A negative position, or one past the last row, appends. Nothing is changed in the list if
// there is no picture or no file came of it.
void TAVIListWnd::PasteClipboardImage(int position) {
    const TFrameBitmap bitmap = ClipboardBitmap();
    if (bitmap.Empty()) return;
    const std::string name = NextTempFileName();
    SaveBitmapToFile(bitmap, name);
    // The result of the save is not looked at; the file's presence decides, so a link to a missing
    // file is not added.
    if (!QFileInfo(QString::fromStdString(name)).isFile()) return;
    ListCommand([&] {
        // On an empty list position 0 also lands here, as 0 >= 0. The position is then set to the
        // new last row, because the selection below uses it in both cases.
        if (position < 0 || position >= LBEdit1->count()) {
            LBEdit1->AddItem(QString::fromStdString(name));
            position = LBEdit1->count() - 1;
        } else {
            LBEdit1->insertItem(position, QString::fromStdString(name));
        }
        SyncFlips();
        // The new frame becomes the only selected one as well as the current one, so the next
        // command acts on it.
        LBEdit1->clearSelection();
        LBEdit1->item(position)->setSelected(true);
        LBEdit1->SetItemIndex(position);
    }, true);
}

// Pastes at the current frame, which moves down by one. With index 2 the picture takes row 2,
// called position 3 in the caption, and the old frame goes to row 3.
void TAVIListWnd::GetSaveTempAddClick() {
    if (LBEdit1->SelCount() < 1) return;
    PasteClipboardImage(LBEdit1->ItemIndex() >= 0 ? LBEdit1->ItemIndex() : -1);
}

// Lets the user name the file before it is linked. The picture is taken from the clipboard before
// the dialog opens, so what is copied meanwhile does not alter it. A cancelled dialog gives an
// empty name and leaves the list alone.
void TAVIListWnd::GetSaveAddClick() {
    const TFrameBitmap bitmap = ClipboardBitmap();
    if (bitmap.Empty()) return;
    const QString name = QString::fromStdString(SaveBitmapAs("Save and Add Clipboard Image ...", &bitmap));
    if (name.isEmpty() || !QFileInfo(name).isFile()) return;
    ListCommand([&] {
        if (LBEdit1->SelCount() < 1) {
            LBEdit1->AddItem(name);
            LBEdit1->SetItemIndex(LBEdit1->count() - 1);
        } else {
            // Rows can be selected with no current one, where ItemIndex() is -1; the picture then
            // goes to the front.
            const int at = std::max(LBEdit1->ItemIndex(), 0);
            LBEdit1->insertItem(at, name);
            LBEdit1->clearSelection();
            LBEdit1->item(at)->setSelected(true);
            LBEdit1->SetItemIndex(at);
        }
        Flips.Add(1);
    }, true);
}

// Overwrites the current frame's own file with the clipboard's picture. The list does not change,
// because the link already names that file.
void TAVIListWnd::GetSaveIntoAddClick() {
    if (!HasCurrentFrame()) return;
    const TFrameBitmap bitmap = ClipboardBitmap();
    if (bitmap.Empty()) return;
    const std::string target = LBEdit1->item(LBEdit1->ItemIndex())->text().toStdString();
    // The frame's file keeps its kind: JPEG and BMP names are written as
    // such; a name of another kind is not overwritten with a picture it
    // would not read back as.
    const std::string ext = UpperFileExt(target);
    // Case does not matter, as the extension has been made upper case, but the match is exact: a
    // name ending in .jpeg is refused.
    if (ext != ".JPG" && ext != ".BMP") {
        Ui().ShowError("Only JPEG (.JPG) and bitmap (.BMP) files can receive the clipboard image.\n\n" + target,
                       "Plivex");
        return;
    }
    if (!SaveBitmapToFile(bitmap, target)) {
        Ui().ShowError("Unable to write " + target, "Plivex");
        return;
    }
    // The row and its name are as before, so the list gives no sign of a change; the click handler
    // is called directly instead.
    if (QFileInfo(QString::fromStdString(target)).isFile()) Listbox1Click();
}

void TAVIListWnd::SaveImageMenuClick() {
    if (ViewDIB->Bitmap.Empty()) return;
    SaveBitmapAs("Save Image ...", &ViewDIB->Bitmap);
}

// Saves the preview under a name of the user's choice and points the current row at the new file.
// The frame's place in the list stays the same.
void TAVIListWnd::SaveImageUpdateLinkMenuClick() {
    if (!HasCurrentFrame() || ViewDIB->Bitmap.Empty()) return;
    const QString name = QString::fromStdString(SaveBitmapAs("Save Image and Update Link ...", &ViewDIB->Bitmap));
    // The current row is tested again, since it is used after a dialog during which the window may
    // have changed.
    if (name.isEmpty() || !QFileInfo(name).isFile() || LBEdit1->ItemIndex() < 0) return;
    LBEdit1->item(LBEdit1->ItemIndex())->setText(name);
    Listbox1Click();
}

void TAVIListWnd::SpawnMenuClick() {
    if (LBEdit1->count() == 0 || !HasCurrentFrame()) return;
    Ui().OpenWithDefaultApplication(LBEdit1->item(LBEdit1->ItemIndex())->text().toStdString());
}

// Prints all frames in the sender's layout, with the build panel for progress. The names are
// copied out of the list first, so the print works on its own list. Errors are shown here, and the
// panel is taken down either way.
void TAVIListWnd::PrintAll(QAction* sender) {
    if (Building || LBEdit1->count() == 0) return;
    const bool onePerPage = sender == N1Imageperpagefittopage1 || sender == OneImageperpage1;
    // The layouts with many images to a page show no gauge. It is brought back after the job
    // whether it was hidden or not, as the next build needs it.
    if (!onePerPage) BuildGauge->hide();
    SetBuilding(true);
    const TPrintStatus status{BuildStatus.FileNameLabel, BuildStatus.FileSizeLabel};
    std::vector<std::string> files;
    for (const QString& s : Items()) files.push_back(s.toStdString());
    try {
        if (sender == PrintAllHorz1) PrintAllRows(files, status);
        else if (sender == TileAllVert1) PrintAllColumns(files, status);
        else if (sender == OneRow1) PrintOneRowPerPage(files, status);
        else if (sender == OneColumn1) PrintOneColumnPerPage(files, status);
        else if (sender == N1Imageperpagefittopage1) PrintOnePerPageFit(files, status);
        else PrintOnePerPageScreen(files, status);
    } catch (const std::exception& e) {
        Ui().ShowError(e.what(), "Plivex");
    }
    SetBuilding(false);
    BuildGauge->show();
}

// AutoPaste is the state that counts, and the tick is made to follow it. setChecked() does not
// raise triggered, so this handler is not called again by its own change.
void TAVIListWnd::AutopasteMenuClick() {
    AutoPaste = !AutoPaste;
    AutopasteMenu->setChecked(AutoPaste);
    AutopasteMenu->setText(AutoPaste ? "AutoPaste new images from clipboard is on."
                                     : "AutoPaste new images from clipboard is off.");
}

}  // namespace suite
