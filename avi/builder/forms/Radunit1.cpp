/*
 * Lets the user choose a window or the screen and sends a picture of it to the destination
 * selected on the drum. Pressing, moving and releasing on a target icon passes through the event
 * filter to StartPick, TrackPick and EndPick, which leave the chosen handle in Target for the
 * buttons. Captures meet in CaptureToDestination, which prepares the screen, grabs a bitmap
 * through the current window capturer and delivers it. Pauses run the event loop, so Busy and
 * capturing_ keep a second pick or capture from starting inside the first.
 */
#include "avi/builder/forms/Radunit1.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/PlivexSettings.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/CapturePrint.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "avi/builder/forms/Roll.h"
#include "avi/builder/forms/XcbDisplay.h"
#include "forms/MRPanel.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

constexpr const char* kToolName = "Zentrac";
constexpr const char* kVersion = "1.0";
constexpr int kInfoBeep = 64;
// Delays of this length or less are not waited.
constexpr int kShortestDelay = 100;
// Time given to other programs to paint what hidden windows uncovered.
constexpr int kRepaintTime = 100;
const std::string kMsgNoDisplay =
    "Windows can be captured only on an X display; nothing was captured.";

// The target icon: a navy ring with cross hairs.
QPixmap TargetIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.drawEllipse(QPointF(16, 16), 5, 5);
    p.drawLine(16, 1, 16, 31);
    p.drawLine(1, 16, 31, 16);
    return pixmap;
}

QLabel* PictureIn(TMRPanel* panel, const char* name) {
    auto* image = new QLabel(panel);
    image->setObjectName(name);
    image->setPixmap(TargetIcon());
    image->setAlignment(Qt::AlignCenter);
    image->setCursor(Qt::CrossCursor);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(image);
    return image;
}

QToolButton* SpeedButton(QWidget* owner, const char* name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(owner);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QImage ToQImage(const TFrameBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* bgr = bitmap.Image.Pixel(x, y);
            // The source bytes are in blue, green, red order, so 0, 128, 255 becomes qRgb(255,
            // 128, 0). Format_RGB32 stores one QRgb per pixel, which makes the row cast valid.
            row[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
    }
    return image;
}

}  // namespace

TCWnd::TCWnd(TAVIListWnd* mainWindow, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      main_(mainWindow),
      frameRect_(std::make_unique<TScreenRect>()) {
    setObjectName("CWnd");
    setWindowTitle("Capture");
    // The controls do not exist yet. Qt holds back the resize event of a hidden widget until it is
    // shown, so LayoutStrip does not run too early.
    resize(301, 147);
    if (QGuiApplication::platformName() == "xcb") {
        display_ = std::make_unique<TXcbDisplay>();
        // From here on a non-null display_ means the connection succeeded; the other methods test
        // only the pointer.
        if (!display_->Connected()) display_.reset();
    }
    // A capturer installed earlier is kept, so capturing may work through it even when display_ is
    // null. The destructor removes the capturer only if it is this window's own.
    if (display_ != nullptr && CurrentWindowCapturer() == nullptr) SetWindowCapturer(display_.get());
    CreateControls();
    LoadSettings();
    if (main_ != nullptr) connect(main_->Zentrac1, &QAction::triggered, this, [this] { ShowTool(); });
}

TCWnd::~TCWnd() {
    // A pick may still be under way, and its frame is drawn on the screen itself, so it has to be
    // erased while display_ still exists.
    EraseFrame();
    if (display_ != nullptr && CurrentWindowCapturer() == display_.get()) SetWindowCapturer(nullptr);
}

void TCWnd::CreateControls() {
    MRPanel3 = new TMRPanel(this);
    MRPanel3->setObjectName("MRPanel3");
    MRPanel3->SetBevelSides(sdLeft | sdTop | sdRight);
    const QString panelHint = "Press the right button to turn off hints";
    SelectPanel = new TMRPanel(MRPanel3);
    SelectPanel->setObjectName("SelectPanel");
    SelectPanel->setToolTip(panelHint);
    Image1 = PictureIn(SelectPanel, "Image1");
    Image1->setToolTip(
        "Sets the window you are going to capture: Press the left mouse, hold It, move the cursor, and release");
    CapturePanel = new TMRPanel(MRPanel3);
    CapturePanel->setObjectName("CapturePanel");
    CapturePanel->setToolTip(panelHint);
    Image2 = PictureIn(CapturePanel, "Image2");
    Image2->setToolTip(
        "Captures a window: press the left mouse button, hold It, move to the location,  and release");
    BitBtn1 = SpeedButton(MRPanel3, "BitBtn1", "Win", "Captures  (or recaptures) ");
    bitbtn2 = SpeedButton(MRPanel3, "bitbtn2", "In", "Captures or recaptures ( inside the windows frame)");
    BitBtn3 = SpeedButton(MRPanel3, "BitBtn3", "Scr", "Capture the screen");
    BitBtn4 = SpeedButton(MRPanel3, "BitBtn4", "Rep", "Repaints last captured area.");
    BitBtn5 = SpeedButton(MRPanel3, "BitBtn5", "Opt", "capture options");
    connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(bitbtn2, &QToolButton::clicked, this, [this] { bitbtn2Click(); });
    connect(BitBtn3, &QToolButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QToolButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QToolButton::clicked, this, [this] { BitBtn5Click(); });
    // The icons are plain labels, so their mouse events are taken by this window's eventFilter.
    for (QLabel* image : {Image1, Image2}) image->installEventFilter(this);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Roll1 = new TRoll(this);
    Roll1->setObjectName("Roll1");
    Roll1->SetColor(Qt::black);
    Roll1->SetFontColor(Qt::white);
    QFont font = Roll1->font();
    font.setBold(true);
    Roll1->SetFont(font);
    Roll1->SetText3d(true);
    Roll1->SetText3dColor(palette().color(QPalette::Dark));
    // The order matters: CaptureToDestination switches on the index of the chosen entry, from 0
    // for the temporary file to 5 for the fitted print.
    Roll1->SetItems({"Save as Temp. File + Add Link", "Save + Add Link", "Save", "Clipboard", "Print",
                     "Print To Fit"});
    Roll1->SetItemIndex(0);
    Roll1->setToolTip("Press the Left Button to roll this list");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    About1 = PopupMenu1->addAction("About");
    About1->setObjectName("About1");
    close1 = PopupMenu1->addAction("close");
    close1->setObjectName("close1");
    connect(About1, &QAction::triggered, this,
            [] { Ui().ShowMessage(std::string(kToolName) + " " + kVersion, kToolName); });
    connect(close1, &QAction::triggered, this, &QWidget::close);
    MRPanel3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MRPanel3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(MRPanel3->mapToGlobal(at)); });
    LayoutStrip();
}

void TCWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutStrip();
}

void TCWnd::LayoutStrip() {
    // At the initial 301 by 147 the strip is 73 high, the bevel takes 2 and the drum the remaining
    // 72. Each of the seven parts is 301 / 7 = 43 wide. Taking the drum's height as the remainder
    // leaves no gap when the height is odd.
    const int stripHeight = height() / 2;
    MRPanel3->setGeometry(0, 0, width(), stripHeight);
    Bevel1->setGeometry(0, stripHeight, width(), 2);
    Roll1->setGeometry(0, stripHeight + 2, width(), height() - stripHeight - 2);
    const QWidget* parts[] = {SelectPanel, CapturePanel, BitBtn1, bitbtn2, BitBtn3, BitBtn4, BitBtn5};
    const int partWidth = width() / 7;
    for (int i = 0; i < 7; ++i)
        const_cast<QWidget*>(parts[i])->setGeometry(i * partWidth, 0, partWidth, stripHeight);
}

// The window is dragged by any free spot.
void TCWnd::mousePressEvent(QMouseEvent* event) {
    // Holds the pointer's offset from the frame's corner, which is also the point move()
    // positions. With the frame at (100, 50) and a press at (130, 60) the offset is (30, 10);
    // dragging to (200, 100) then moves the window to (170, 90).
    if (event->button() == Qt::LeftButton) dragStart_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TCWnd::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0) move(event->globalPosition().toPoint() - dragStart_);
    QWidget::mouseMoveEvent(event);
}

void TCWnd::ShowTool() {
    show();
    raise();
    // The drum is laid out and drawn anew.
    Roll1->resize(Roll1->width() - 1, Roll1->height());
    // Restores the drum's full width. Setting the size it already had would raise no resize event,
    // hence the one pixel taken off first.
    LayoutStrip();
}

void TCWnd::closeEvent(QCloseEvent* event) {
    // The options window changes only the fields in memory; this call on closing is what carries
    // them to the ini file.
    SaveSettings();
    if (opts_ != nullptr) opts_->close();
    hide();
    // Ignoring the event leaves the hiding to the line above, and the object stays alive for the
    // next ShowTool.
    event->ignore();
}

void TCWnd::LoadSettings() {
    // Declared outside the try block so that a failed read leaves the structure's defaults, which
    // are then applied like read values.
    TCaptureSettings settings;
    try {
        TIniFile ini(PlivexIniFileName().string());
        settings = ReadCaptureSettings(ini);
    } catch (const ESuiteError&) {
        // An unreadable file counts as a missing one.
    }
    ActivateTarget = settings.SetFocus;
    HideWindows = settings.Hide;
    CaptureDelay = settings.Delay;
}

void TCWnd::SaveSettings() {
    try {
        TIniFile ini(PlivexIniFileName().string());
        WriteCaptureSettings(ini, TCaptureSettings{ActivateTarget, HideWindows, CaptureDelay});
        ini.UpdateFile();
    } catch (const std::exception& e) {
        // The failure is reported and not passed on, so closeEvent still goes on to hide the
        // window.
        Ui().ShowError(std::string("The settings could not be saved.\n") + e.what(), "Capture");
    }
}

bool TCWnd::CanCapture() {
    // Asks for a capturer, not for display_: one installed from elsewhere is enough for the
    // buttons, though not for picking.
    if (CurrentWindowCapturer() != nullptr) return true;
    Ui().ShowMessage(kMsgNoDisplay, "Capture");
    return false;
}

// ---- Picking ----

bool TCWnd::eventFilter(QObject* watched, QEvent* event) {
    // Returning true for the icons' mouse events keeps them from reaching mousePressEvent and
    // mouseMoveEvent, which would drag the window during a pick. Other events, such as tool tips,
    // take the normal path.
    if (watched != Image1 && watched != Image2) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton && !Picking && !Busy) StartPick();
        return true;
    }
    case QEvent::MouseMove:
        if (Picking) TrackPick();
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Both icons pick in the same way; only a release that began on Image2 also captures.
        if (mouse->button() != Qt::RightButton && Picking && !Busy) EndPick(watched == Image2);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool TCWnd::TargetExists() {
    // Without a display the handle cannot be checked, so any nonzero value is accepted.
    return display_ != nullptr ? display_->IsWindow(Target) : Target != 0;
}

void TCWnd::StartPick() {
    // Finding the window under the pointer and drawing the frame both need display_. TrackPick and
    // EndPick use it unchecked because Picking becomes true only after this test.
    if (display_ == nullptr) {
        Ui().ShowMessage(kMsgNoDisplay, "Capture");
        return;
    }
    *frameRect_ = TScreenRect{};
    // Forgets the window framed by the previous pick; otherwise TrackPick would see no change when
    // the new pick starts on the same one, and would draw nothing.
    framed_ = 0;
    Picking = true;
    TrackPick();
}

void TCWnd::EraseFrame() {
    // Drawing the same rectangle a second time in XOR mode removes it. The rectangle is then
    // emptied, so another call cannot draw the frame back.
    if (display_ != nullptr && !frameRect_->Empty()) display_->XorFrame(*frameRect_);
    *frameRect_ = TScreenRect{};
}

void TCWnd::TrackPick() {
    const TWindowHandle window = display_->WindowAtPointer();
    // Moves within one window leave the frame alone, which avoids flicker. On a change the old
    // frame must go first, while its rectangle is still known.
    if (window == framed_) return;
    EraseFrame();
    *frameRect_ = display_->WindowRect(display_->FrameOf(window));
    display_->XorFrame(*frameRect_);
    setWindowTitle("#" + QString::number(window));
    framed_ = window;
}

void TCWnd::EndPick(bool capture) {
    Picking = false;
    Busy = true;
    const TWindowHandle window = display_->WindowAtPointer();
    // Done before any capture, so that the frame does not appear in the picture.
    EraseFrame();
    // Where this window or the main one repainted under the frame, erasing
    // it drew it back: both are painted afresh.
    update();
    main_->update();
    setWindowTitle("Selected #" + QString::number(window));
    if (capture) {
        WholeWindow = true;
        CaptureToDestination(window);
    }
    // Set after the capture, which receives the window as an argument. From now on the buttons
    // work on this window, whether or not it was captured here.
    Target = window;
    Busy = false;
}

// ---- Capturing ----

void TCWnd::BitBtn1Click() { CaptureTarget(true); }

void TCWnd::bitbtn2Click() { CaptureTarget(false); }

void TCWnd::CaptureTarget(bool wholeWindow) {
    if (!CanCapture()) return;
    // The picked window may have been closed since; a beep is then the only response.
    if (!TargetExists()) {
        Ui().Beep(kInfoBeep);
        return;
    }
    WholeWindow = wholeWindow;
    CaptureToDestination(Target);
}

void TCWnd::BitBtn3Click() {
    if (!CanCapture()) return;
    WholeWindow = true;
    // The screen replaces the picked window as the target, so the Rep button and the Win and In
    // buttons refer to it until the next pick.
    Target = display_ != nullptr ? display_->Root() : 0;
    CaptureToDestination(Target);
}

void TCWnd::BitBtn4Click() {
    if (display_ != nullptr && display_->IsWindow(Target)) display_->Repaint(Target);
}

void TCWnd::BitBtn5Click() {
    // opts_ is null before the first use and after each closing, so at most one options window is
    // open at a time.
    if (opts_ == nullptr) opts_ = new TCwndOpts(this);
    opts_->show();
    opts_->raise();
}

void TCWnd::Wait(int milliseconds) {
    if (Pause) {
        Pause(milliseconds);
        return;
    }
    QEventLoop loop;
    // The timer is tied to the local loop, which keeps this window's events running; clicks made
    // meanwhile are stopped by capturing_ and Busy.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void TCWnd::PrepareCapture(TWindowHandle window) {
    // The program's windows go first, so that activation and the delay act on the screen as it
    // will be captured.
    if (HideWindows) {
        if (main_ != nullptr) main_->hide();
        hide();
    }
    if (ActivateTarget && display_ != nullptr) display_->Activate(window);
    if (CaptureDelay > kShortestDelay) Wait(CaptureDelay);
    // The target is drawn anew before it is read: what the program's own
    // windows covered gets a moment to be painted by its owner.
    QCoreApplication::processEvents();
    if (display_ != nullptr) display_->Sync();
    // A longer delay has already given the other programs time to repaint. With hiding on, a delay
    // of 50 is skipped and 100 ms are waited here; a delay of 500 is waited above and nothing is
    // added.
    if (HideWindows && CaptureDelay <= kShortestDelay) Wait(kRepaintTime);
}

void TCWnd::CaptureToDestination(TWindowHandle window) {
    // A button can be clicked while PrepareCapture waits; the flag turns that call away before it
    // touches any window.
    if (capturing_ || !CanCapture()) return;
    capturing_ = true;
    // The destructor runs on every way out, exceptions included. It runs after the switch too, so
    // windows that were hidden stay so until the picture has been delivered.
    struct ShowAgain {
        TCWnd* self;
        ~ShowAgain() {
            if (self->main_ != nullptr) self->main_->show();
            self->show();
            self->capturing_ = false;
        }
    } showAgain{this};
    PrepareCapture(window);
    switch (Roll1->ItemIndex()) {
    case 0: CaptureToTempAndLink(window); break;
    case 1: CaptureSaveAndLink(window); break;
    case 2: CaptureAndSave(window); break;
    case 3: CaptureToClipboard(window); break;
    case 4: CaptureAndPrint(window, false); break;
    case 5: CaptureAndPrint(window, true); break;
    default: break;
    }
}

bool TCWnd::Grab(TWindowHandle window, TFrameBitmap& bitmap) {
    // A capture that reports success but yields an empty bitmap counts as failed, so callers need
    // not test for it.
    if (CaptureWindow(window, bitmap, WholeWindow) && !bitmap.Empty()) return true;
    Ui().Beep(16);
    return false;
}

void TCWnd::AddLink(const QString& fileName) {
    if (main_ == nullptr) return;
    main_->AddFrame(fileName);
    main_->LBEdit1->DeselectAll();
    // Makes the last row current without selecting it. Listbox1Click is called directly, because
    // changing the current item from code is not a click.
    main_->LBEdit1->SetItemIndex(main_->LBEdit1->count() - 1);
    main_->Listbox1Click();
}

void TCWnd::CaptureToTempAndLink(TWindowHandle window) {
    TFrameBitmap bitmap;
    if (!Grab(window, bitmap)) return;
    const std::string name = NextTempFileName();
    // A file that could not be written is not linked; the user hears a beep and the frame list
    // stays as it was.
    if (!SaveBitmapToFile(bitmap, name)) {
        Ui().Beep(16);
        return;
    }
    AddLink(QString::fromStdString(name));
}

void TCWnd::CaptureSaveAndLink(TWindowHandle window) {
    TFrameBitmap bitmap;
    if (!Grab(window, bitmap)) return;
    const std::string name = SaveBitmapAs("Save Image and Add Link ...", &bitmap);
    if (name.empty()) return;
    // The link is added only if the file is really there, so the frame list does not gain an entry
    // for a picture that was not written.
    if (QFileInfo::exists(QString::fromStdString(name))) AddLink(QString::fromStdString(name));
    setWindowTitle("Saved: " + QString::fromStdString(name));
}

void TCWnd::CaptureAndSave(TWindowHandle window) {
    TFrameBitmap bitmap;
    if (!Grab(window, bitmap)) return;
    const std::string name = SaveBitmapAs("Save Captured Image", &bitmap);
    if (!name.empty() && QFileInfo::exists(QString::fromStdString(name)))
        setWindowTitle("Captured Image Saved to " + QString::fromStdString(name));
}

void TCWnd::CaptureToClipboard(TWindowHandle window) {
    TFrameBitmap bitmap;
    if (!Grab(window, bitmap)) return;
    QGuiApplication::clipboard()->setImage(ToQImage(bitmap));
    setWindowTitle("Captured to Clipboard.");
}

void TCWnd::CaptureAndPrint(TWindowHandle window, bool fitToPage) {
    TFrameBitmap bitmap;
    if (!Grab(window, bitmap)) return;
    PrintCapturedImage(bitmap, fitToPage);
}

// ---- Options ----

TCwndOpts::TCwndOpts(TCWnd* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), owner_(owner) {
    setObjectName("CwndOpts");
    setWindowTitle("Capture Options");
    // Qt destroys a window with this attribute some time after it is closed, not during the close
    // itself.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* setFocus = new QCheckBox("Activate Window  Before Capturing", this);
    setFocus->setObjectName("SetFocus");
    setFocus->setChecked(owner->ActivateTarget);
    auto* hide = new QCheckBox("Hide Windows Before Capturing", this);
    hide->setObjectName("Hide");
    hide->setChecked(owner->HideWindows);
    auto* delay = new QSpinBox(this);
    delay->setObjectName("Delay");
    // Must come before setValue: a spin box starts with the range 0 to 99 and would cut a larger
    // stored delay. Negative values can be entered, but PrepareCapture waits only for delays above
    // 100.
    delay->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    delay->setSingleStep(50);
    delay->setValue(owner->CaptureDelay);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ABitbtn1");
    layout->addWidget(setFocus);
    layout->addWidget(hide);
    layout->addWidget(new QLabel("Delay: ", this));
    layout->addWidget(delay);
    layout->addWidget(new QLabel("Milliseconds Before Capturing", this));
    layout->addWidget(ok);
    // clicked reports user actions only. The connections are made after the controls are filled,
    // so showing the current options writes nothing back.
    connect(setFocus, &QCheckBox::clicked, this, [this](bool on) { owner_->ActivateTarget = on; });
    connect(hide, &QCheckBox::clicked, this, [this](bool on) { owner_->HideWindows = on; });
    connect(delay, &QSpinBox::valueChanged, this, [this](int value) { owner_->CaptureDelay = value; });
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

TCwndOpts::~TCwndOpts() {
    // By the time the old window is destroyed, BitBtn5Click may have opened a new one; the
    // comparison keeps that newer pointer intact.
    if (owner_->opts_ == this) owner_->opts_ = nullptr;
}

void TCwndOpts::closeEvent(QCloseEvent* event) {
    // Cleared at once, not only in the destructor, so that the button makes a new window and does
    // not raise one awaiting deletion.
    owner_->opts_ = nullptr;
    QWidget::closeEvent(event);
}

}  // namespace suite
