// The editor's window given inputs that are no regular file (a FIFO nobody
// writes to, a folder, a device, a socket) and names with bytes a message
// must not show raw: Open, Tools > Import in every format and the background
// picture each refuse at once with the system's reason and the name escaped,
// and the map stays as it was. A FIFO read by mistake would hold the window:
// the guard turns that hang into a failure.
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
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
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"E0002 Error loading bmp file (" + input.reason + ")"}) << shown;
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

}  // namespace
