#pragma once
// TForm1, the recompressor's one window: a source AVI picked with a drive
// box, a folder list, a file list and a filter box; three picture buttons for
// the three save roads; a progress bar with Cancel while a save runs; the
// size report and the "Spawn" box that opens the new file in the desktop's
// player.
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QWidget>

#include <string>

#include "avi/recompressor/Recompressor.h"
#include "forms/MRButtons.h"
#include "forms/EventPump.h"
#include "forms/MRFileControls.h"
#include "forms/MRPanel.h"

namespace suite {

class TForm1 : public QWidget, private RecompressHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    TMRPanel* ButtonPanel;
    TMRBitBtn* ABitbtn1;
    TMRBitBtn* ABitbtn2;
    TMRBitBtn* ABitbtn3;
    TMRPanel* MRPanel1;
    QProgressBar* Gauge1;
    TMRBitBtn* CancelBtn;
    TMRPanel* MRPanel2;
    TMRDriveCombobox* MRDriveCombobox1;
    TMRDirectoryListbox* MRDirectoryListbox1;
    TMRFileListBox* MRFileListBox1;
    TMRFilterCombobox* MRFilterCombobox1;
    QLabel* FileSizeLabel;
    TMRCheckBox* Spawn;
    QMenu* PopupMenu1;
    QAction* AboutDromlet1;
    QAction* HintsMenu;

    // The application's hints (tool tips) on or off.
    bool ShowHints() const { return showHints_; }
    bool Saving() const { return saving_; }
    // Shows a folder in the lists (the program starts in the working folder).
    void ShowDirectory(const QString& folder);
    // Makes a file of the shown folder the selected source.
    bool SelectSource(const QString& name);

    void LoadSettings();
    void SaveSettings();
    void SetBusy(bool busy) override;
    void ShowProgressPanel(bool showButtons);
    void ReportSizes(const std::string& source, const std::string& target);

public slots:
    void ABitbtn1Click();
    void ABitbtn2Click();
    void ABitbtn3Click();
    void CancelBtnClick();
    void MRFileListBox1Change();
    void MRFileListBox1Click();
    void MRFileListBox1DblClick();
    void ButtonPanelResize();
    void PopupMenu1Popup();
    void HintsMenuClick();
    void AboutDromlet1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RunRoad(SaveRoad road);
    std::optional<std::string> ChooseSoundFile() override;
    std::optional<std::string> ChooseTarget(const std::string& title) override;
    std::uintptr_t Owner() const override;
    bool SaveProgress(int percent) override;

    bool showHints_ = true;
    bool saving_ = false;
    bool saveCancelled_ = false;
    TEventPump pump_;
};

// The first line of the About message.
std::string DromletVersionText();

}  // namespace suite
