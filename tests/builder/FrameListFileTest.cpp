// The frame list file and the names a drop takes.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "avi/builder/FrameListFile.h"
#include "platform/base/Errors.h"

using namespace suite;

namespace {

TEST(FrameListFile, DroppedNamesByExtensionInAnyCase) {
    struct Case {
        std::string name;
        bool taken;
    } cases[] = {
        {"/f/a.jpg", true},  {"/f/c.Tga", true},   {"/f/d.BMP", true},    {"/f/b.txt", false},
        {"/f/e.jpeg", false}, {"/f/noext", false}, {"/f.bmp/x", false},   {"/f/g.bmp.gz", false},
        {"/" + std::string(1994, 'n') + ".bmp", true},   // 1999 characters
        {"/" + std::string(1995, 'n') + ".bmp", false},  // 2000 characters
    };
    for (const Case& c : cases) EXPECT_EQ(IsFrameImageName(c.name), c.taken) << c.name.substr(0, 40);
}

TEST(FrameListFile, SavedPathsReadBackInOrderWithCrLf) {
    test::ScratchDir dir;
    const std::vector<std::string> items = {"/pics/b frame.bmp", "/pics/a.jpg", "/pics/a.jpg", "/pics/c.tga"};
    const std::string file = dir.File("list.lst");
    WriteFrameListFile(file, items);
    const auto bytes = test::ReadFileBytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "/pics/b frame.bmp\r\n/pics/a.jpg\r\n/pics/a.jpg\r\n/pics/c.tga\r\n");
    EXPECT_EQ(ReadFrameListFile(file), items);

    WriteFrameListFile(file, {});
    EXPECT_TRUE(ReadFrameListFile(file).empty());
}

TEST(FrameListFile, LinesEndedByLfOrNothingAndBlankLinesKept) {
    test::ScratchDir dir;
    const std::string file = dir.File("list.txt");
    std::ofstream(file, std::ios::binary) << "/a.bmp\n\n/b.bmp\r\n/c.bmp";
    EXPECT_EQ(ReadFrameListFile(file), (std::vector<std::string>{"/a.bmp", "", "/b.bmp", "/c.bmp"}));
}

// What is no frame list is refused before anything is read: a FIFO nobody
// writes to does not hold the reader, nor /dev/zero fill its memory.
TEST(FrameListFile, FilesThatAreNoListAreRefusedWithTheReason) {
    test::ScratchDir dir;
    const std::string fifo = dir.File("fifo.lst"), folder = dir.File("folder.lst"), socket = dir.File("socket.lst");
    const std::string huge = dir.File("huge.lst"), largest = dir.File("largest.lst");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Sparse files: a list of the largest size allowed is read, one byte
    // more is refused.
    std::ofstream(largest) << "/a.bmp\n";
    std::filesystem::resize_file(largest, kMaxFrameListBytes);
    std::filesystem::copy_file(largest, huge);
    std::filesystem::resize_file(huge, kMaxFrameListBytes + 1);
    const struct {
        std::string file, message;
    } cases[] = {
        {dir.File("missing.lst"), dir.File("missing.lst") + " does not exist. (No such file or directory)"},
        {fifo, "Unable to read " + fifo + " (Is a FIFO)"},
        {"/dev/zero", "Unable to read /dev/zero (Is a device)"},
        {folder, "Unable to read " + folder + " (Is a directory)"},
        {socket, "Unable to read " + socket + " (Is a socket)"},
        {huge, "Unable to read " + huge + " (it is larger than the 64 MB a frame list may hold)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReadFrameListFile(c.file);
            ADD_FAILURE() << "read";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    ::close(listening);
    const std::vector<std::string> lines = ReadFrameListFile(largest);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "/a.bmp");
}

}  // namespace
