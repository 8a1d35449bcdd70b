#pragma once
// The animator's main window "Kestrune - International Edition": it owns the
// renderer, opens landscape maps and writes them back, runs the parameter
// exchange and the renders, saves, copies and prints pictures, and runs
// animation scripts.
//
// Dialogs are shown through ShowModal(), so that a test can answer them
// (ModalRunner); the parameter exchange's dialog is ParametersDialog.
#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terrain/animator/AnimationScript.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/MapHeader.h"

class QAction;
class QDialog;
class QMenu;
class QTimer;

namespace suite {

class TPanoParmsDlg;
class TPrintBitmapDlg;
class TViewHost;

class TViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit TViewer(QWidget* owner = nullptr);
    ~TViewer() override;

    // --- menus ---
    QMenu* File1;
    QAction* Load;
    QAction* SavePicture;
    QAction* SavePictureAs;
    QAction* ExitApp;
    QMenu* Edit1;
    QAction* CopyAsBitmap;
    QMenu* View1;
    QAction* ViewParameters;
    QAction* CreatePrintBitmap;
    QMenu* Image1;
    QAction* W320;
    QAction* W640;
    QAction* W800;
    QAction* W1024;
    QAction* W1280;
    QMenu* Animation1;
    QAction* MakePath;
    QAction* LoadScript;
    QAction* RunScript;
    QMenu* Help;
    QAction* HelpContents;
    QAction* About;
    QTimer* DrawTimer;

    // The auto-created dialogs.
    TPrintBitmapDlg* PrintBitmapDlg;
    TPanoParmsDlg* PanoParmsDlg;

    // --- state ---
    TViewNet* Renderer() const { return renderer_.get(); }
    std::string MapFileName;
    std::string PictureFileName;
    bool PictureIsMetafile = false;     // the last picture was saved through the metafile entry
    TMapHeader ParamCopy;
    std::unique_ptr<TAnimationPath> Path;
    std::string ScriptFileName;         // frames of a flight go into its folder
    std::string PanoramaFileName;
    bool MapOpen = false;
    bool NewlyLoaded = false;

    // Shows a modal dialog; gives its result code. Unset: exec().
    std::function<int(QDialog&)> ModalRunner;
    int ShowModal(QDialog& dialog);
    // The parameter exchange's dialog: fills itself from Params (and the
    // renderer), and on OK leaves the user's values in Params and gives true.
    // Unset: the projection parameters dialog TProjParms.
    std::function<bool(TMapHeader& params, TViewNet& view, bool newlyLoaded)> ParametersDialog;

    // The window area that shows the picture.
    QSize ClientSize() const;
    void SetClientSize(int width, int height);

    // --- operations ---
    // The start-up: about box, settings, command line (joined by blanks).
    void FormCreate(const std::vector<std::string>& arguments);
    // Writes the map back (FormDestroy); done once by the destructor too.
    void FormDestroy();
    void OpenMap(const std::string& fileName);
    void SaveMap();
    bool EditParameters();
    void SetViewSize(int width, int height);
    // Reads a script into the path buffer; true on success.
    bool ReadScript(const std::string& fileName);
    void RunFlight();
    void RunPanorama();

public slots:
    void LoadClick();
    void SavePictureClick();
    void SavePictureAsClick();
    void ExitAppClick();
    void CopyAsBitmapClick();
    void ViewParametersClick();
    void CreatePrintBitmapClick();
    void W320Click();
    void W640Click();
    void W800Click();
    void W1024Click();
    void W1280Click();
    void MakePathClick();
    void LoadScriptClick();
    void RunScriptClick();
    void HelpContentsClick();
    void AboutClick();
    void DrawTimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, void (TViewer::*handler)());
    void BuildMenus();
    void CheckViewSizeItem(QAction* item);
    void Render();                      // steps 2 to 5 of a parameter render
    void RepaintView();
    void SaveAsFormat(const std::string& fileName, bool metafile);
    void ShowAbout();

    std::unique_ptr<TViewNet> renderer_;
    QWidget* client_ = nullptr;
    TViewHost* host_ = nullptr;
    std::vector<QAction*> sizeItems_;
    bool destroyed_ = false;
    bool busy_ = false;                 // a render runs
};

}  // namespace suite
