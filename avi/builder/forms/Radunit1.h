#pragma once
// TCWnd: the window of the capture tool "Zentrac". The user picks a window by
// dragging from the target icon onto it (a navy frame follows the window
// under the pointer) and copies that window, its client area or the whole
// screen to the destination chosen on the drum: a temporary file linked into
// the frame list, a saved file linked into it, a saved file, the clipboard,
// or the printer. The program creates it hidden right after the main window;
// closing it only hides it again.
#include <QWidget>

#include <functional>
#include <memory>

#include "avi/builder/WindowCapture.h"

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QToolButton;

namespace suite {

class TAVIListWnd;
class TCwndOpts;
class TMRPanel;
class TRoll;
class TXcbDisplay;
struct TFrameBitmap;
struct TScreenRect;

class TCWnd : public QWidget {
    Q_OBJECT
public:
    // Reads its options; picks and captures on the X display when the
    // program runs on one. The main window's Tools menu shows it.
    explicit TCWnd(TAVIListWnd* mainWindow, QWidget* owner = nullptr);
    ~TCWnd() override;

    TMRPanel* MRPanel3;
    TMRPanel* SelectPanel;
    QLabel* Image1;
    TMRPanel* CapturePanel;
    QLabel* Image2;
    QToolButton* BitBtn1;
    QToolButton* bitbtn2;
    QToolButton* BitBtn3;
    QToolButton* BitBtn4;
    QToolButton* BitBtn5;
    QFrame* Bevel1;
    TRoll* Roll1;
    QMenu* PopupMenu1;
    QAction* About1;
    QAction* close1;

    // The options.
    bool ActivateTarget = false;
    bool HideWindows = false;
    int CaptureDelay = 0;  // milliseconds
    // The window picked last and how it is captured.
    TWindowHandle Target = 0;
    bool WholeWindow = true;
    bool Picking = false;
    bool Busy = false;
    // Stands in for the pauses before a capture (the delay asked for, the
    // time the uncovered target gets to be repainted); unset, the window
    // waits that long with its events running.
    std::function<void(int milliseconds)> Pause;

    // Shows the window (the Tools menu's command).
    void ShowTool();
    // Capture buttons: the target with its frame, its client area only, the
    // screen; repaint the target; the options window.
    void BitBtn1Click();
    void bitbtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // Captures the window to the drum's destination; the program's windows
    // are shown again afterwards, whatever happened.
    void CaptureToDestination(TWindowHandle window);
    void PrepareCapture(TWindowHandle window);
    void CaptureToTempAndLink(TWindowHandle window);
    void CaptureSaveAndLink(TWindowHandle window);
    void CaptureAndSave(TWindowHandle window);
    void CaptureToClipboard(TWindowHandle window);
    void CaptureAndPrint(TWindowHandle window, bool fitToPage);

    void LoadSettings();
    void SaveSettings();
    // False (and the user told) when no display can be read.
    bool CanCapture();
    // The window the capture tool reads from (nullptr without X).
    TXcbDisplay* Display() const { return display_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    void LayoutStrip();
    // The last target again, when it is still a window.
    void CaptureTarget(bool wholeWindow);
    // The target is still a window.
    bool TargetExists();
    void StartPick();
    void TrackPick();
    void EndPick(bool capture);
    void EraseFrame();
    // A fresh capture of the window; a failed capture beeps and gives false.
    bool Grab(TWindowHandle window, TFrameBitmap& bitmap);
    void AddLink(const QString& fileName);
    void Wait(int milliseconds);

    TAVIListWnd* main_;
    std::unique_ptr<TXcbDisplay> display_;
    TWindowHandle framed_ = 0;
    std::unique_ptr<TScreenRect> frameRect_;
    friend class TCwndOpts;
    TCwndOpts* opts_ = nullptr;
    QPoint dragStart_;
    bool capturing_ = false;
};

// TCwndOpts: the capture options; each control writes its value back to the
// capture window at once.
class TCwndOpts : public QWidget {
    Q_OBJECT
public:
    explicit TCwndOpts(TCWnd* owner);
    ~TCwndOpts() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TCWnd* owner_;
};

}  // namespace suite
