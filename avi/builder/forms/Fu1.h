#pragma once
// TAVIListWnd: the frame builder's main window. It holds the frame list (the
// ordered image files an AVI is built from) with the flips of every position,
// a preview of the current image with its depth, size and frame number, the
// flips and frames-per-second spinners, and the window's settings in
// "Plivex.ini" (read when it opens, written when it closes). It owns the
// build context the build loops work in.
//
// Flips belong to positions, not to files: deleting, cutting, pasting,
// reversing or sorting frames changes the list only, and every addition
// appends flips of 1, so Flips is never shorter than the list.
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "avi/builder/Aviunit.h"
#include "avi/builder/IntList.h"
#include "avi/builder/Makeavi.h"
#include "avi/builder/PlivexSettings.h"
#include "forms/EventPump.h"
#include "platform/ui/UiServices.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace suite {

class TLBEdit;
class TLabelStatus;
class TMRPanel;
class TSpinButton;

class TAVIListWnd : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and reads its settings.
    explicit TAVIListWnd(QWidget* owner = nullptr);
    ~TAVIListWnd() override;

    // Controls.
    TMRPanel* ListPanel;
    TLBEdit* LBEdit1;
    QFrame* Bevel1;
    TSpinButton* SpinButton1;
    QLabel* FrameLabel;
    QSpinBox* FlipSpin;
    TMRPanel* DPanel;
    QWidget* PaintBox;
    QLabel* NumberLabel;
    QLabel* ColorLabel;
    TMRPanel* MRPanel1;
    QLabel* FPSLabel;
    QSpinBox* FPSSpin;
    // The build buttons of the AVI options strip.
    QPushButton* BtnUnknown;
    QPushButton* BtnMono;
    QPushButton* btn16;
    QPushButton* btn256;
    QPushButton* btntc;
    // The progress panel of a build, hidden at rest.
    QFrame* BuildPanel = nullptr;
    QLabel* FileNameLabel;
    QProgressBar* BuildGauge;
    QLabel* FileSizeLabel;
    QPushButton* CancelBtn;
    QLabel* DecodeLabel;
    QLabel* BuildNumberLabel;
    QLabel* CommentLabel;
    QLabel* PaletteLabel;

    // Menus and their commands.
    QMenu* ProjectMenu;
    QAction* NewProjectMenu;
    QAction* AddImages1;
    QAction* ExtractImagesFromAVI1;
    QAction* OpenFileList1;
    QAction* SaveFileListMenu;
    QAction* SaveAllImagesMenu;
    QAction* Exit1;
    QMenu* ListMenu;
    QAction* CutSelected;
    QAction* CopySelected;
    QAction* PasteAtSelected;
    QAction* Pasteat1;
    QAction* PasteAfterLastItem;
    QAction* RemoveSelected;
    QAction* SelectAll1;
    QAction* SelectNone1;
    QAction* ReverseSelection1;
    QAction* ReverseList1;
    QAction* SortList1;
    QAction* SetAllFrameRatesto11;
    QMenu* ImageMenu;
    QAction* CopyImageMenu;
    QAction* PasteAtBeginningMenu;
    QAction* GetSaveTempAdd;
    QAction* PasteAtEndMenu;
    QAction* GetSaveAdd;
    QAction* GetSaveIntoAdd;
    QAction* SaveImageMenu;
    QAction* SaveImageUpdateLinkMenu;
    QAction* SpawnMenu;
    QAction* PrintScreenSizeMenu;
    QAction* PrintToFitMenu;
    QMenu* PrintAllMenu;
    QAction* PrintAllHorz1;
    QAction* TileAllVert1;
    QAction* OneRow1;
    QAction* OneColumn1;
    QAction* N1Imageperpagefittopage1;
    QAction* OneImageperpage1;
    // The preview's pop-up menu.
    QMenu* PopupMenu2;
    QAction* CopyThisImage1;
    QAction* GetAddImage2;
    QAction* GetSaveAddImage2;
    QAction* AutopasteMenu;
    QAction* PresentationModeMenu;
    QAction* JPEGEncoding1;
    QAction* JpegDecoding1;
    QMenu* View1;
    QAction* ShowFilesMenu;
    QAction* ShowFramesMenu;
    QAction* ShowColorDisplayMenu;
    QAction* FrameListLeftMenu;
    QAction* ShowAVIOptionsMenu;
    QMenu* SelectionMakeMenu;
    QAction* Selection2ColorMenu;
    QAction* Selection16ColorMenu;
    QAction* Selection256ColorMenu;
    QAction* SelectionHighColorMenu;
    QAction* SelectionTrueColorMenu;
    QAction* Selection32bitTrueColorMenu;
    QMenu* MakeMenu;
    QAction* MakeDefaultMenu;
    QAction* Make2ColorMenu;
    QAction* Make16ColorMenu;
    QAction* Make256ColorMenu;
    QAction* MakeHighColorMenu;
    QAction* MakeTrueColorMenu;
    QAction* Make32bitTrueColorMenu;
    QMenu* NegativeColorMenu;
    QMenu* AdjustToColorMenu;
    QMenu* ColorScaleMenu;
    QMenu* MaximumColorMenu;
    QMenu* RandomColorMenu;
    QMenu* Makefromfilelist1;
    QAction* MakeDefaultAVIFromFileList;
    QAction* Make2ColorAVIFromFileList;
    QAction* Make16ColorAVIFromFileList;
    QAction* Make256ColorAVIFromFileList;
    QAction* MakeHighColorAVIFromFileList;
    QAction* MakeTrueColorAVIFromFileList;
    QAction* Make32bitTrueColorAVIFromFileList;
    QMenu* OptionsMenu;
    QMenu* AVIOptions1;
    QAction* AskForCompressionMenu;
    QAction* WriteColorPalettesMenu;
    QAction* KeyframeMenu;
    QMenu* AVIAudioOptions1;
    QAction* NoAudioMenu;
    QAction* AskforAudioFileMenu;
    QAction* AlwaysInsertAudioMenu;
    QMenu* File1;
    QAction* AskforAVIFileMenu;
    QAction* AlwaysSaveAVIAsMenu;
    QMenu* DefaultImageFormat1;
    QAction* BMPDefault;
    QAction* JpegDefault;
    QAction* ShowHintsMenu;
    QAction* AutoPlayMenu;
    QAction* WarningsMenu;
    QAction* SoundMenu;
    // Tools: the capture window connects itself to Zentrac1.
    QMenu* ToolsMenu;
    QAction* Zentrac1;
    QMenu* AboutMenu;
    QAction* About2;
    QAction* WherecanIsendaquestioncommentorsuggestion1;
    QAction* HowdoIcompressanAVI1;
    QAction* HowdoIaddaudiotoanAVI1;
    // The frame list's pop-up menu.
    QMenu* PopupMenu1;
    QAction* Cut1;
    QAction* copy1;
    QAction* Paste2;
    QAction* PasteatBeginning1;
    QAction* PasteatEnd1;
    QAction* Delete1;
    QAction* ReverseSelection2;

    // State.
    TIntegerList Flips;
    std::unique_ptr<TDIBObject> ViewDIB;
    // The build's image object (WorkDIB) and cancel flag.
    TBuildContext Build;
    TAVIOptions AVIOptions;
    // The switches and names kept in the settings file.
    TMainWindowSettings Settings;
    QString CurrentImageName;
    bool UpdatingSpin = false;
    bool Building = false;
    bool NoPaint = false;
    // A frame list file is being read into the list.
    bool FillingList = false;

    // The frame list's items.
    QStringList Items() const;

    // Shows the current frame in the preview.
    void Listbox1Click();
    // Appends flips of 1 until Flips is as long as the list; beeps when
    // sounds are on.
    void SyncFlips();
    // Empties the preview and its labels.
    void ClearPreview();
    // Appends one frame with flips of 1.
    void AddFrame(const QString& fileName);
    // Files dropped on the window: images (".JPG", ".BMP", ".TGA" in any
    // case) are appended and selected, others passed over.
    void WMDropFiles(const QStringList& names);
    // Appends the existing files a frame list file names; the caption shows
    // each line as it is read. Other commands and closing wait until it ends.
    void ReadFileList(const QString& fileName);
    // Writes the list's paths to a frame list file.
    bool WriteFileList(const QString& fileName);

    void NewProjectMenuClick();
    void OpenFileList1Click();
    void SaveFileListMenuClick();
    void ReverseList1Click();
    void SortList1Click();
    void SetAllFrameRatesto11Click();
    void FlipSpinChange();
    void FPSSpinChange();
    void SpinButton1DownClick();
    void SpinButton1UpClick();

    // The menus are disabled while a long operation runs.
    void SetBusy(bool busy);

    // Build commands. A menu item (or the item a strip button stands for)
    // chooses the depth, the effect and the frames.
    void MakeMovie(QAction* sender);
    void MakeMovieFromFileList(QAction* sender);
    // Sets the depth and the effect of the item and runs its loop.
    void BuildAVI(QAction* sender, const QString& aviName);
    void ResetAVIOptions();
    // True when a build may go on; asks for the sound file unless one is
    // always inserted.
    bool AskForAudio();
    // The chosen frame list file, "" when cancelled.
    QString AskForFileList();
    // Shows the progress panel over the window and disables the menus, or
    // hides it and enables them again.
    void SetBuilding(bool value);
    void CancelBtnClick();
    void AlwaysInsertAudioMenuClick();
    void AlwaysSaveAVIAsMenuClick();
    // Image commands: the preview and the clipboard's picture.
    bool ClipboardHasImage() const;
    void CopyImageMenuClick();
    // Writes the clipboard's picture to a new temporary file and puts it in
    // the list at the position (below 0 or past the end: appended).
    void PasteClipboardImage(int position);
    void GetSaveTempAddClick();
    void GetSaveAddClick();
    void GetSaveIntoAddClick();
    void SaveImageMenuClick();
    void SaveImageUpdateLinkMenuClick();
    void SpawnMenuClick();
    void AutopasteMenuClick();
    // Shows a file that is not in the list in the preview (the add-images
    // window's Autoview), labelled "FILE: " and its path.
    void PreviewFile(const QString& fileName);
    // Imports every frame of an AVI as temporary images appended to the list.
    void ExtractImagesFromAVI1Click();
    // Prints every frame in one of the print-all layouts.
    void PrintAll(QAction* sender);
    // New pictures on the clipboard are appended while this is on.
    bool AutoPaste = false;
    // Every frame written into the folder as ".BMP" or ".JPG" (converted),
    // or copied as it is; numbered names are 00000001 and so on. With
    // update links the frames point to the new files afterwards.
    void SaveAllAs(const QString& folder, const QString& extension, bool numbered, bool updateLinks);
    void CopyAllTo(const QString& folder, bool updateLinks, bool numbered);
    // Esc: the window fills the screen without frame and menu, or comes back.
    void ToggleFullScreen();
    bool FullScreen = false;
    // Cleared when a save-all starts; set by Cancel.
    bool SaveAllCancelled = false;
    TBuildStatus BuildStatus;

signals:
    // The window has closed (its settings are written): the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateBuildControls();
    void CreateBuildMenus();
    void CreateImageMenus();
    void CreateDisplayMenus();
    // The loop of SaveAllAs and CopyAllTo.
    void SaveAllLoop(const QString& folder, const QString& extension, bool numbered, bool updateLinks, bool copy);
    void ImageMenuClick();
    void PopupMenu2Popup();
    // k of the image commands' captions: the current position + 1.
    int ImagePosition() const;
    bool HasCurrentFrame() const;
    void BuildPanelResize();
    // The open dialog of a sound file to insert, with the title.
    FileDialogOptions AudioDialog(const std::string& title) const;
    // The open dialog of a frame list file; "" when cancelled.
    QString ChooseFileList(const std::string& title);
    // The fixed AVI name when it is on and can be written, else "".
    QString FixedAVIName() const;
    // Starts the player on a finished build's AVI when that is wanted.
    void StartPlayer(const QString& aviName);
    // After a build: what a JPEG library abort ended, and the images that
    // were not written as asked, in one message (none when all went well).
    void ReportBuildEnd(const QString& aviName, bool jpegAbort);
    // Loads and draws a file into the preview with its depth label; false
    // (the preview emptied and the reason in NumberLabel) when it is missing
    // or cannot be loaded.
    bool ShowPreview(const QString& file);
    void LoadSettings();
    void SaveSettings();
    void LayoutPanels();
    void ListPanelResize();
    int ListPanelNCHitTest(QPoint position, int hitCode) const;
    void PaintPreview();
    void ShowFramesLeft(bool left);
    // A list command: runs the action without previewing each change.
    void ListCommand(const std::function<void()>& action, bool preview);

    std::unique_ptr<TLabelStatus> numberStatus_;
    std::vector<std::unique_ptr<TStatusControl>> buildLabels_;
    std::unique_ptr<TBuildGauge> buildGauge_;
    TEventPump pump_;
    QSize previewSize_;
    bool inCommand_ = false;
    bool layingOut_ = false;
    int listWidth_ = 129;  // the list panel's width, as the user left it
    // Hints were turned on; shown only then.
    bool hintsWanted_ = true;
};

// The program ends when the frame list window closes, whatever other window
// is open or hidden then: every event loop of the application ends.
void EndProgramWithWindow(TAVIListWnd& window);

}  // namespace suite
