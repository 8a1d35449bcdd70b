// The animator's window given inputs that are no regular file (a FIFO nobody
// writes to, a folder, a device) and a name with bytes a message must not
// show raw: Load Script and Load Map refuse at once with the system's reason
// and the name escaped; a cut map is named the same way with the reason. A
// FIFO read by mistake would hold the window: the guard turns that hang into a
// failure. A script file larger than any script is refused by Load Script with
// the reason.
#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/EscapedText.h"
#include "terrain/animator/ScriptLines.h"
#include "tests/FifoGuard.h"
#include "tests/animatorforms/ViewerRig.h"

using namespace suite;
using namespace testtools;

TEST(ViewerRefusedInputs, LoadScriptAndLoadMapRefuseWhatIsNoRegularFileAtOnce) {
    ViewerRig rig("refused-inputs");
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map);
    rig.Start({map});
    ASSERT_TRUE(rig.viewer->MapOpen) << rig.ui.LastMessage();
    test::FifoGuard fifo((rig.folder / "flight.fifo").string());
    std::filesystem::create_directories(rig.folder / "folder.srp");
    struct Input {
        std::string path;
        std::string reason;
    };
    const Input inputs[] = {
        {fifo.Path(), "Is a FIFO"},
        {(rig.folder / "folder.srp").string(), "Is a directory"},
        {"/dev/zero", "Is a device"},
        // A name with an escape sequence and a line break shows neither raw.
        {(rig.folder / "e\x1B[31m\nx.srp").string(), "No such file or directory"},
    };
    for (const Input& input : inputs) {
        const std::string message = "Cannot open file " + EscapedFileName(input.path) + " (" + input.reason + ")";
        rig.ui.Clear();
        rig.ui.AnswerFile(input.path);
        rig.viewer->findChild<QAction*>("LoadScript")->trigger();
        EXPECT_EQ(rig.ui.Messages(), std::vector<std::string>{message}) << input.path;
        EXPECT_EQ(rig.ui.LastMessage().find_first_of("\x1B\n"), std::string::npos) << input.path;
        EXPECT_FALSE(rig.viewer->RunScript->isEnabled()) << input.path;

        rig.ui.Clear();
        rig.ui.AnswerFile(input.path);
        rig.viewer->findChild<QAction*>("Load")->trigger();
        EXPECT_EQ(rig.ui.Messages(), std::vector<std::string>{message}) << input.path;
        EXPECT_FALSE(rig.viewer->MapOpen) << input.path;
        rig.viewer->OpenMap(map);
        ASSERT_TRUE(rig.viewer->MapOpen) << rig.ui.LastMessage();
    }
    EXPECT_TRUE(rig.ui.Problems().empty());
}

TEST(ViewerRefusedInputs, LoadScriptRefusesAFileLargerThanAnyScript) {
    ViewerRig rig("refused-large-script");
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map);
    rig.Start({map});
    ASSERT_TRUE(rig.viewer->MapOpen) << rig.ui.LastMessage();
    // One byte over the most a script may hold, as a hole in the file.
    const std::string big = (rig.folder / "big.srp").string();
    std::ofstream(big) << "[Path Type]\r\nPathType=Flight\r\n";
    std::filesystem::resize_file(big, script::kMaxScriptBytes + 1);
    rig.ui.AnswerFile(big);
    rig.viewer->findChild<QAction*>("LoadScript")->trigger();
    EXPECT_EQ(rig.ui.Messages(),
              std::vector<std::string>{"Cannot open file " + big + " (it is larger than the 1 MB a script may hold)"});
    EXPECT_FALSE(rig.viewer->RunScript->isEnabled());
    EXPECT_TRUE(rig.ui.Problems().empty());
}

// A map cut short under a name with bytes a box must not show raw: the
// reader's reason, then the file named escaped on a line of its own.
TEST(ViewerRefusedInputs, ACutMapIsNamedEscapedWithTheReason) {
    ViewerRig rig("refused-cut-map");
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map);
    rig.Start({map});
    ASSERT_TRUE(rig.viewer->MapOpen) << rig.ui.LastMessage();
    std::string bytes;
    {
        std::ifstream in(map, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string odd = "e\x1B[31m\x07\xFF\nx";
    const struct {
        std::string name;
        std::size_t size;
        std::string message;
    } cases[] = {
        {"head" + odd + ".lem", 100, "E0049 Invalid lem file: the header is incomplete"},
        {"cut" + odd + ".lem", bytes.size() - 10, "E0049 Invalid lem file: the file ends early"},
    };
    for (const auto& c : cases) {
        const std::string file = (rig.folder / c.name).string();
        std::ofstream(file, std::ios::binary) << bytes.substr(0, c.size);
        const std::string shown = EscapedFileName(file);
        rig.ui.Clear();
        rig.ui.AnswerFile(file);
        rig.viewer->findChild<QAction*>("Load")->trigger();
        EXPECT_EQ(rig.ui.Messages(), std::vector<std::string>{c.message + "\nFile: " + shown}) << shown;
        EXPECT_EQ(shown.find_first_of("\x1B\x07\xFF\n"), std::string::npos) << shown;
        EXPECT_FALSE(rig.viewer->MapOpen) << shown;
    }
    EXPECT_TRUE(rig.ui.Problems().empty());
}
