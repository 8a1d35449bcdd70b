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

#include <memory>

#include "avi/builder/Aviunit.h"
#include "avi/builder/IntList.h"
#include "avi/builder/Makeavi.h"
#include "avi/builder/PlivexSettings.h"
#include "forms/EventPump.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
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

    // Menus and their commands.
    QMenu* ProjectMenu;
    QAction* NewProjectMenu;
    QAction* OpenFileList1;
    QAction* SaveFileListMenu;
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
    QMenu* OptionsMenu;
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

signals:
    // The window has closed (its settings are written): the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void LoadSettings();
    void SaveSettings();
    void LayoutPanels();
    void ListPanelResize();
    int ListPanelNCHitTest(QPoint position, int hitCode) const;
    void PaintPreview();
    void ShowFramesLeft(bool left);
    // A list command: runs the action without previewing each change.
    template <typename Action>
    void ListCommand(Action action, bool preview);

    std::unique_ptr<TLabelStatus> numberStatus_;
    TEventPump pump_;
    QSize previewSize_;
    bool inCommand_ = false;
    bool layingOut_ = false;
    int listWidth_ = 129;  // the list panel's width, as the user left it
    // Hints were turned on; shown only then.
    bool hintsWanted_ = true;
};

}  // namespace suite
