// The shell-extension object as the file manager drives it: the selection,
// the items it adds (and where), the commands and their help texts.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/raster/DibSection.h"
#include "platform/shell/ComRef.h"
#include "platform/shell/DropDataObject.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "shellext/ExtensionIds.h"
#include "shellext/ModuleState.h"
#include "shellext/ServerExports.h"
#include "shellext/ShellExtension.h"
#include "shellext/forms/MenuText.h"
#include "tests/ScratchFolder.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// Obtains the extension's object from its class factory and calls it in the file manager's order:
// Initialize with a data object, QueryContextMenu on a menu, then InvokeCommand or
// GetCommandString by command offset. OpenHandler does the first part for nearly all the tests.
// The menus are compared as text or by item count, and the scripted services answer and record the
// dialogs. The object count shows whether the handler, an open viewer or a running command still
// keeps the library in use, and whether all of them let go.
const fs::path kImaging = fs::path(SUITE_SOURCE_DIR) / "tests/fixtures/imaging";
const std::string kJpeg = (fs::path(SUITE_SOURCE_DIR) / "tests/fixtures/shell/photo-640x480.jpg").string();
const std::string kBmp24 = (kImaging / "bmp-rgb24.bmp").string();

// Kept well above zero so that ids and offsets cannot be mixed up: id 101 is described as "command
// 1", while the ids 1 and 2 of the menu's own items stay "id 1" and "id 2".
constexpr UINT kFirst = 100;

// A context menu handler initialised the way the file manager does it.
ComRef<IContextMenu> OpenHandler(IDataObject* data) {
    // The factory and the init reference are released when this function returns. Only the menu
    // interface is passed on, so an object count of 1 later on means the handler alone.
    ComRef<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(CLSID_Oblimar32, IID_IClassFactory, factory.Out()), S_OK);
    ComRef<IShellExtInit> init;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()), S_OK);
    // S_OK is expected even for a null data object or one without files; the selection is turned
    // down later, in QueryContextMenu.
    EXPECT_EQ(init->Initialize(nullptr, data, nullptr), S_OK);
    ComRef<IContextMenu> menu;
    EXPECT_EQ(init->QueryInterface(IID_IContextMenu, menu.Out()), S_OK);
    return menu;
}

ComRef<IContextMenu> OpenHandler(const std::vector<std::string>& paths) {
    // The handler takes its own reference in Initialize, so this local one may go when the
    // function returns.
    ComRef<IDataObject> data(DropDataObject::Create(paths));
    return OpenHandler(data.Get());
}

// A data object that has no file list to give.
class EmptyDataObject final : public IDataObject {
public:
    HRESULT QueryInterface(const IID&, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetData(const FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    // Starts at 1 for the test that owns the object. Release counts down but deletes nothing,
    // because the object lives on the stack; a count back at 1 shows that each AddRef was matched.
    ULONG refs = 1;
};

std::string MenuText(HMENU menu) { return DescribeMenu(menu, kFirst); }

TEST(ContextMenu, ItemsGoInAtTheGivenPositionWithIdsFromTheFirstGiven) {
    auto handler = OpenHandler(std::vector<std::string>{kJpeg});
    UniqueMenu menu(CreatePopupMenu());
    // Two items are there beforehand and position 1 is asked for, so the new items have to land
    // between them and leave both as they are.
    InsertMenuA(menu.Get(), 0, MF_BYPOSITION, 1, "Open");
    InsertMenuA(menu.Get(), 1, MF_BYPOSITION, 2, "Properties");
    const HRESULT hr = handler->QueryContextMenu(menu.Get(), 1, kFirst, kFirst + 50, CMF_NORMAL);
    // The success code carries the highest command offset used plus one: offsets 0 to 5 give 6.
    EXPECT_EQ(hr, MakeSuccessCode(6));
    // The preview keeps the picture's proportions: 640 x 480 scaled to a width of 100 gives 75
    // rows. Separators, the description and the popups themselves take no command number.
    EXPECT_EQ(MenuText(menu.Get()),
              "text \"Open\" id 1\n"
              "separator\n"
              "bitmap 100x75 command 0\n"
              "text \" 640x480x16M jpeg\" disabled\n"
              "text \"&Print...\" command 1\n"
              "popup \"&Wallpaper\"\n"
              "  text \"&Tiled\" command 2\n"
              "  text \"&Centered\" command 3\n"
              "  text \"&Remove\" command 4\n"
              "popup \"&Convert to...\"\n"
              "  text \"&BMP\" command 5\n"
              "separator\n"
              "text \"Properties\" id 2\n");
}

TEST(ContextMenu, DefaultOnlyAndSelectionsWithoutOneImageAddNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> paths;
        UINT flags;
        HRESULT expected;
    };
    // Default-only is answered with code 0 and the refused selections with code 1, although
    // nothing is added in either case. The truncated bitmap is among them because a good header is
    // not enough: the pixels must be complete before the items are offered.
    const std::vector<Row> rows = {
        {"default only", {kJpeg}, CMF_DEFAULTONLY, MakeSuccessCode(0)},
        {"two files", {kJpeg, kBmp24}, CMF_NORMAL, MakeSuccessCode(1)},
        {"missing file", {(kImaging / "no-such-file.bmp").string()}, CMF_NORMAL, MakeSuccessCode(1)},
        {"header damaged", {(kImaging / "bad-bmp-signature.bmp").string()}, CMF_NORMAL, MakeSuccessCode(1)},
        {"pixels cut short", {(kImaging / "bad-bmp-truncated.bmp").string()}, CMF_NORMAL, MakeSuccessCode(1)},
        {"not an image", {(fs::path(SUITE_SOURCE_DIR) / "CMakeLists.txt").string()}, CMF_NORMAL, MakeSuccessCode(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto handler = OpenHandler(row.paths);
        UniqueMenu menu(CreatePopupMenu());
        EXPECT_EQ(handler->QueryContextMenu(menu.Get(), 0, kFirst, kFirst + 50, row.flags), row.expected);
        EXPECT_EQ(GetMenuItemCount(menu.Get()), 0);
    }
    // No data object, or one without a file list.
    EmptyDataObject empty;
    // The casts give both entries the same type, which the braced list needs to deduce its element
    // type.
    for (IDataObject* data : {static_cast<IDataObject*>(nullptr), static_cast<IDataObject*>(&empty)}) {
        auto handler = OpenHandler(data);
        UniqueMenu menu(CreatePopupMenu());
        EXPECT_EQ(handler->QueryContextMenu(menu.Get(), 0, kFirst, kFirst + 50, CMF_NORMAL), MakeSuccessCode(1));
        EXPECT_EQ(GetMenuItemCount(menu.Get()), 0);
    }
    // The handlers are gone by now, so the references they took must have been given back.
    EXPECT_EQ(empty.refs, 1u);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST(ContextMenu, PathsLongerThanTheOldFixedLimitAreTakenWhole) {
    const test::ScratchFolder top("oblimar32-long");
    fs::path dir = top.Path();
    // Eight names of 60 characters with their separators make 488, and "/picture.bmp" adds 12, so
    // the path passes 500 with the scratch folder's own name in front. Each single name stays
    // within what file systems allow.
    for (int i = 0; i < 8; ++i) dir /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(dir);
    const fs::path file = dir / "picture.bmp";
    fs::copy_file(kBmp24, file);
    ASSERT_GT(file.string().size(), 500u);
    {
        auto handler = OpenHandler(std::vector<std::string>{file.string()});
        UniqueMenu menu(CreatePopupMenu());
        // This 7 and the next one count different things. The code is offset 6, the conversion to
        // JPEG, plus one. The item count covers the top level only: two separators, the preview,
        // the description, Print and two popups.
        EXPECT_EQ(handler->QueryContextMenu(menu.Get(), 0, kFirst, kFirst + 50, CMF_NORMAL), MakeSuccessCode(7));
        EXPECT_EQ(GetMenuItemCount(menu.Get()), 7);
    }
}

TEST(ContextMenu, ANewSelectionReplacesTheOldOne) {
    ComRef<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_Oblimar32, IID_IClassFactory, factory.Out()), S_OK);
    ComRef<IShellExtInit> init;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()), S_OK);
    ComRef<IContextMenu> handler;
    ASSERT_EQ(init->QueryInterface(IID_IContextMenu, handler.Out()), S_OK);
    ComRef<IDataObject> jpeg(DropDataObject::Create({kJpeg}));
    ComRef<IDataObject> two(DropDataObject::Create({kJpeg, kBmp24}));
    // The same object is initialised twice, with no menu asked for in between, so the first data
    // object has to be released by the second call.
    ASSERT_EQ(init->Initialize(nullptr, jpeg.Get(), nullptr), S_OK);
    ASSERT_EQ(init->Initialize(nullptr, two.Get(), nullptr), S_OK);
    UniqueMenu menu(CreatePopupMenu());
    EXPECT_EQ(handler->QueryContextMenu(menu.Get(), 0, kFirst, kFirst + 50, CMF_NORMAL), MakeSuccessCode(1));
    // The object holds the data object it was last given, and only that.
    EXPECT_EQ(jpeg->AddRef(), 2u);
    jpeg->Release();
    EXPECT_EQ(two->AddRef(), 3u);
    two->Release();
}

TEST(ContextMenu, ThePreviewStaysValidWhileTheMenuAndTheObjectLive) {
    auto handler = OpenHandler(std::vector<std::string>{kJpeg});
    UniqueMenu menu(CreatePopupMenu());
    handler->QueryContextMenu(menu.Get(), 0, kFirst, kFirst + 50, CMF_NORMAL);
    MenuItemInfo item;
    // Position 0 is the separator, so the preview is at 1; the wallpaper popup, used further down,
    // is at 4.
    ASSERT_TRUE(GetMenuItem(menu.Get(), 1, &item));
    ASSERT_NE(item.bitmap, nullptr);
    // Top left of the pattern is blue, bottom right yellow (cjpeg's source).
    const std::uint32_t topLeft = item.bitmap->PixelColour(0, 0);
    // (99, 74) is the last pixel of the 100 x 75 preview. Red is in the lowest byte, green in the
    // next and blue in the third, so blue shows as a small low byte with a large third one. The
    // limits leave room for JPEG loss.
    const std::uint32_t bottomRight = item.bitmap->PixelColour(99, 74);
    EXPECT_LT(topLeft & 0xFF, 40u);
    EXPECT_GT(topLeft >> 16 & 0xFF, 200u);
    EXPECT_GT(bottomRight & 0xFF, 200u);
    EXPECT_GT(bottomRight >> 8 & 0xFF, 200u);
    EXPECT_LT(bottomRight >> 16 & 0xFF, 60u);
    // The file manager destroys its menu (and the popups in it) first; the
    // object then finds no popup of its own left to destroy.
    MenuItemInfo wallpaper;
    // The popup's handle is fetched now, because the menu cannot be asked for it once it is
    // destroyed.
    ASSERT_TRUE(GetMenuItem(menu.Get(), 4, &wallpaper));
    menu.Reset();
    EXPECT_FALSE(IsMenu(wallpaper.popup));
    handler.Reset();
    EXPECT_EQ(ObjectCount(), 0);
}

// Records what the object count was while a message box was up.
class CountingUi final : public ScriptedUiServices {
public:
    MsgButton MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                         MsgButtons buttons) override {
        // The count is taken before the scripted answer returns, while the command that asked is
        // still running.
        countsSeen.push_back(ObjectCount());
        return ScriptedUiServices::MessageBox(text, caption, kind, buttons);
    }
    std::vector<int> countsSeen;
};

TEST(ContextMenu, InvokeCommandRunsTheMenusCommandsAndRefusesOtherOffsetsAndStringVerbs) {
    CountingUi ui;
    ScopedUi scoped(ui);
    const test::ScratchFolder scratch("oblimar32-invoke");
    const fs::path& dir = scratch.Path();
    const fs::path picture = dir / "picture.jpg";
    // The commands write next to the picture, so they work on a copy and leave the fixtures alone.
    fs::copy_file(kJpeg, picture, fs::copy_options::overwrite_existing);
    auto handler = OpenHandler(std::vector<std::string>{picture.string()});
    UniqueMenu menu(CreatePopupMenu());
    handler->QueryContextMenu(menu.Get(), 0, kFirst, kFirst + 50, CMF_NORMAL);

    CMINVOKECOMMANDINFO info;
    // lpVerb holds either a string or, through MakeIntVerb, an offset in place of the pointer. A
    // string or a missing structure is answered with E_INVALIDARG, an offset that names no command
    // with E_FAIL.
    info.lpVerb = "open";
    EXPECT_EQ(handler->InvokeCommand(&info), E_INVALIDARG);
    EXPECT_EQ(handler->InvokeCommand(nullptr), E_INVALIDARG);
    // Offsets the menu does not hold name no command: nothing runs, and the
    // caller is told. A JPEG's menu has no "&JPEG".
    for (UINT offset : {7u, 9u, 0xFFFFu, static_cast<UINT>(kCommandConvertJpeg)}) {
        info.lpVerb = MakeIntVerb(offset);
        EXPECT_EQ(handler->InvokeCommand(&info), E_FAIL) << offset;
    }
    // The refused calls must have had no effect: no dialog, and no converted file.
    EXPECT_TRUE(ui.AllShown().empty());
    EXPECT_FALSE(fs::exists(dir / "picture.bmp"));

    // Offset 0 opens a viewer, which keeps the library in use until closed.
    info.lpVerb = MakeIntVerb(kCommandView);
    EXPECT_EQ(handler->InvokeCommand(&info), S_OK);
    // A QPointer turns null when its widget is deleted, so the wait below ends with the window's
    // deletion, not merely with its hiding.
    QPointer<QWidget> viewer;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Oblimar" && w->isVisible()) viewer = w;
    ASSERT_FALSE(viewer.isNull());
    EXPECT_EQ(viewer->windowTitle().toStdString(), picture.string());
    // One for the handler and one for the viewer.
    EXPECT_EQ(ObjectCount(), 2);
    viewer->close();
    // Deletion may be left to the event loop, so events are handled for up to five seconds before
    // the count is read again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, 5000));
    EXPECT_EQ(ObjectCount(), 1);

    // Printing asks for the printer (the user cancels); the wallpaper
    // commands set and remove the wallpaper in the test's folders; converting
    // to BMP asks before it replaces the BMP in the way.
    ui.CancelPrint();
    ui.AnswerMessage(mbOK);
    { std::ofstream(dir / "picture.bmp") << "in the way"; }
    // The picture's bytes are kept to show at the end that no command changed the source.
    const std::vector<std::uint8_t> before = ReadWholeFile(picture.string());
    {
        const test::ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
        const test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
        // Runs Print, Tiled, Centered, Remove and the BMP conversion in turn. S_OK is expected for
        // the cancelled print as well: cancelling does not count as a failure.
        for (UINT offset = 1; offset <= 5; ++offset) {
            info.lpVerb = MakeIntVerb(offset);
            EXPECT_EQ(handler->InvokeCommand(&info), S_OK) << offset;
        }
    }
    ASSERT_FALSE(ui.AllShown().empty());
    EXPECT_EQ(ui.AllShown()[0].kind, ShownKind::Print);
    const std::vector<std::string> expected = {"Output file exists.  Overwrite?"};
    EXPECT_EQ(ui.Messages(), expected);
    EXPECT_TRUE(ui.Problems().empty());
    // The file in the way held 10 bytes, so a size above 100 means the bitmap was written over it.
    EXPECT_GT(fs::file_size(dir / "picture.bmp"), 100u) << "the BMP replaced the file in the way";
    // Offset 4, which removes the wallpaper, has run by now; the bitmap written for it stays in
    // the data folder.
    EXPECT_TRUE(fs::exists(dir / "data/Oblimar32 Wallpaper.bmp"));
    EXPECT_EQ(ReadWholeFile(picture.string()), before);
    // A running command keeps the library in use: factory gone, object 1,
    // command 1.
    EXPECT_EQ(ui.countsSeen, std::vector<int>(expected.size(), 2));
    handler.Reset();
}

TEST(ContextMenu, InvokeCommandWithoutADocumentDoesNothing) {
    ScriptedUiServices ui;
    ScopedUi scoped(ui);
    // Two files give the object no single image to work on, so even the offsets 0 to 6 that have
    // commands are refused.
    auto handler = OpenHandler(std::vector<std::string>{kJpeg, kBmp24});
    CMINVOKECOMMANDINFO info;
    for (UINT offset = 0; offset <= 6; ++offset) {
        info.lpVerb = MakeIntVerb(offset);
        EXPECT_EQ(handler->InvokeCommand(&info), E_FAIL) << offset;
    }
    EXPECT_TRUE(ui.AllShown().empty());
}

TEST(ContextMenu, GetCommandStringGivesTheHelpTextsWithinTheCallersBuffer) {
    auto handler = OpenHandler(std::vector<std::string>{kJpeg});
    const std::vector<std::string> texts = {
        "Displays the image.",
        "Prints the image.",
        "Sets the desktop wallpaper to the tiled image.",
        "Sets the desktop wallpaper to the centered image.",
        "Removes the desktop wallpaper.",
        "Converts the image to BMP format.",
        "Converts the image to JPG format.",
        "",  // offset 7 and beyond: empty
        "",
    };
    // The three kinds are answered alike. No menu has been filled here, so the texts do not depend
    // on one: offset 6 has its text although a JPEG's menu lacks that command.
    for (UINT kind : {GCS_VERBA, GCS_HELPTEXTA, GCS_VALIDATEA}) {
        for (std::size_t offset = 0; offset < texts.size(); ++offset) {
            char buffer[128];
            // The filler makes a missing terminator visible, since the buffer would then not
            // compare equal to the text.
            std::fill(std::begin(buffer), std::end(buffer), '#');
            EXPECT_EQ(handler->GetCommandString(offset, kind, nullptr, buffer, sizeof buffer), S_OK);
            EXPECT_EQ(std::string(buffer), texts[offset]) << offset << " kind " << kind;
        }
    }
    // Sizes smaller than the text: cut, always terminated, nothing written
    // past the size given.
    struct Row {
        UINT size;
        const char* expected;
    };
    // Size 8 holds the 7 letters of "Removes" and the terminator, size 1 the terminator alone, and
    // size 31 exactly the 30 characters of the text and its terminator.
    for (const Row& row : {Row{8, "Removes"}, Row{1, ""}, Row{31, "Removes the desktop wallpaper."}}) {
        char buffer[40];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(handler->GetCommandString(4, GCS_HELPTEXTA, nullptr, buffer, row.size), S_OK);
        EXPECT_EQ(std::string(buffer), row.expected);
        // The first byte past the given size must still be the filler. The buffer has 40 bytes, so
        // index 31 is within it.
        EXPECT_EQ(buffer[row.size], '#') << row.size;
    }
    char untouched = '#';
    // With a size of 0 there is no room even for a terminator, so nothing may be written, yet the
    // call succeeds.
    EXPECT_EQ(handler->GetCommandString(4, GCS_HELPTEXTA, nullptr, &untouched, 0), S_OK);
    EXPECT_EQ(untouched, '#');
}

}  // namespace
}  // namespace suite
