// The editor's window given inputs that are no regular file (a FIFO nobody
// writes to, a folder, a device, a socket) and names with bytes a message
// must not show raw: Open, Tools > Import in every format and the background
// picture each refuse at once with the system's reason and the name escaped,
// and the map stays as it was; a cut map and a picture that gives none are
// named the same way with what is wrong with them. A FIFO read by mistake would hold the window:
// the guard turns that hang into a failure.
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/EscapedText.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/ImportErrors.h"
#include "terrain/editor/forms/ImportForm.h"
#include "terrain/editor/forms/Tolvan.h"
#include "tests/BoundSocket.h"
#include "tests/FifoGuard.h"
#include "tests/core/LemFixtures.h"
#include "tests/editorforms/TolvanFormFixture.h"

namespace {

using namespace suite;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> MapBytes(TNet& net) {
    TMemoryStream file;
    net.SaveToStream(file);
    return file.Bytes();
}

class RefusedInputsTest : public test::TolvanFormFixture {
protected:
    // Accepts an import options dialog should one be shown, so that a wrong
    // turn fails the checks rather than waiting for a user.
    static void AcceptAnyDialog() {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
        });
    }
};

TEST_F(RefusedInputsTest, OpenImportAndBackgroundRefuseWhatIsNoRegularFileAtOnce) {
    const fs::path map = folder / "map.lem";
    {
        TNet net;
        CreateNewMap(net, 1, 25, 25, 10);
        net.GetPoint(7)->Z = 321;
        SaveMapFile(net, map.string());
    }
    test::FifoGuard fifo((folder / "heights.fifo").string());
    fs::create_directory(folder / "folder.txt");
    test::BoundSocket socket((folder / "socket.txt").string());
    ASSERT_TRUE(socket.Bound());
    struct Input {
        std::string path;
        std::string reason;
    };
    const Input inputs[] = {
        {fifo.Path(), "Is a FIFO"},
        {(folder / "folder.txt").string(), "Is a directory"},
        {"/dev/zero", "Is a device"},
        {(folder / "socket.txt").string(), "Is a socket"},
        // A name with an escape sequence and a line break shows neither raw.
        {(folder / "e\x1B[31m\nx.lem").string(), "No such file or directory"},
    };
    for (const Input& input : inputs) {
        const std::string shown = EscapedFileName(input.path);
        ASSERT_TRUE(form->LoadMap(map.string())) << input.path;
        const std::vector<std::uint8_t> before = MapBytes(form->DefineNet);

        for (int filter = 1; filter <= 6; ++filter) {
            const std::string label = shown + ", import filter " + std::to_string(filter);
            ui.Clear();
            ui.AnswerFile(input.path, filter);
            AcceptAnyDialog();
            form->ImportClick();
            QCoreApplication::processEvents();
            EXPECT_EQ(ui.Messages(),
                      std::vector<std::string>{kMsgImportOpen + " (" + input.reason + ")\nFile: " + shown})
                << label;
            EXPECT_TRUE(MapBytes(form->DefineNet) == before) << label;
            EXPECT_TRUE(form->MapExists()) << label;
        }

        ui.Clear();
        ui.AnswerFile(input.path);
        form->LoadBMPButton->click();
        EXPECT_EQ(ui.Messages(),
                  std::vector<std::string>{"E0002 Error loading bmp file (" + input.reason + ")\nFile: " + shown})
            << shown;
        EXPECT_FALSE(form->DefineNet.BackgroundLoaded) << shown;

        ui.Clear();
        ui.AnswerFile(input.path);
        form->OpenMap->trigger();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Cannot open file " + shown + " (" + input.reason + ")"})
            << shown;
        // On one line, with no byte a terminal or a box acts on.
        EXPECT_EQ(ui.LastMessage().find_first_of("\x1B\n"), std::string::npos) << shown;
        EXPECT_FALSE(form->MapExists()) << shown;
        EXPECT_EQ(form->MapFileName(), map.string()) << shown;
    }
    EXPECT_TRUE(ui.Problems().empty());
}

// A map that is cut short and a background picture that gives no picture,
// under names with bytes a box must not show raw: the message says what is
// wrong and names the file, escaped, on a line of its own.
TEST_F(RefusedInputsTest, ACutMapAndABadPictureAreNamedEscapedWithTheReason) {
    const fs::path map = folder / "map.lem";
    {
        TNet net;
        CreateNewMap(net, 1, 25, 25, 10);
        SaveMapFile(net, map.string());
    }
    const std::string mapBytes = Bytes(map);
    const fs::path picture = folder / "back.bmp";
    ASSERT_EQ(std::system(("convert -size 40x30 xc:'rgb(200,30,40)' BMP3:" + picture.string()).c_str()), 0);
    const std::string pictureBytes = Bytes(picture);
    const std::string odd = "e\x1B[31m\x07\xFF\nx";
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;  // before the line naming the file
    };
    const Case maps[] = {
        {"head" + odd + ".lem", mapBytes.substr(0, 100), "E0049 Invalid lem file: the header is incomplete"},
        {"cut" + odd + ".lem", mapBytes.substr(0, mapBytes.size() - 10), "E0049 Invalid lem file: the file ends early"},
    };
    for (const Case& c : maps) {
        const fs::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        const std::string shown = EscapedFileName(file.string());
        ASSERT_TRUE(form->LoadMap(map.string()));
        ui.Clear();
        ui.AnswerFile(file.string());
        form->OpenMap->trigger();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{c.message + "\nFile: " + shown}) << shown;
        EXPECT_EQ(shown.find_first_of("\x1B\x07\xFF\n"), std::string::npos) << shown;
        EXPECT_FALSE(form->MapExists()) << shown;
    }
    ASSERT_TRUE(form->LoadMap(map.string()));
    const Case pictures[] = {
        {"empty" + odd + ".bmp", "", "the file is empty"},
        {"text" + odd + ".bmp", "not a picture\n", "not a BMP file"},
        {"head" + odd + ".bmp", pictureBytes.substr(0, 20), "the file ends inside its header"},
        {"cut" + odd + ".bmp", pictureBytes.substr(0, 60),
         "the file ends before the picture's last row"},
    };
    for (const Case& c : pictures) {
        const fs::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        const std::string shown = EscapedFileName(file.string());
        ui.Clear();
        ui.AnswerFile(file.string());
        form->LoadBMPButton->click();
        EXPECT_EQ(ui.Messages(),
                  std::vector<std::string>{"E0002 Error loading bmp file (" + c.message + ")\nFile: " + shown})
            << shown;
        EXPECT_FALSE(form->DefineNet.BackgroundLoaded) << shown;
    }
    EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
