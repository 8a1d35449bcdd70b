// Opening an input: only a regular file is opened, and nothing waits.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/BoundSocket.h"
#include "tests/FifoGuard.h"
#include "tests/ScratchFolder.h"
#include "platform/base/Errors.h"
#include "platform/base/InputFile.h"
#include "platform/base/Stream.h"

using namespace suite;

namespace {

// Every kind of file that is no regular file is refused at once with the
// system's reason, also a FIFO that has a writer (whose data never end),
// and none of them is read as a stream either.
TEST(InputFile, WhatIsNoRegularFileIsRefusedAtOnceWithTheReason) {
    test::ScratchFolder dir("input-file");
    // One FIFO nobody writes to, one whose writer holds it open for the
    // whole test.
    const test::FifoGuard idle((dir / "fifo").string()), fed((dir / "fed").string(), "12 13\n");
    const std::string& fifo = idle.Path();
    const std::string folder = (dir / "folder").string();
    std::filesystem::create_directory(folder);
    const test::BoundSocket listening((dir / "socket").string());
    ASSERT_TRUE(listening.Bound());
    const std::string& socket = listening.Path();
    const struct {
        std::string path, reason;
        int error;
    } cases[] = {
        {fifo, "Is a FIFO", ENODEV},
        {fed.Path(), "Is a FIFO", ENODEV},
        {"/dev/zero", "Is a device", ENODEV},
        {folder, "Is a directory", EISDIR},
        {socket, "Is a socket", ENODEV},
        {(dir / "missing").string(), "No such file or directory", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        InputFile input(c.path);
        EXPECT_FALSE(input.Ok());
        EXPECT_EQ(input.Reason(), c.reason);
        EXPECT_EQ(input.Error(), c.error);
        EXPECT_EQ(input.Descriptor(), -1);
        EXPECT_EQ(input.ReleaseAsStream(), nullptr);
        const InputBytes bytes = ReadInputBytes(c.path, 1 << 20);
        EXPECT_FALSE(bytes.Ok);
        EXPECT_EQ(bytes.Reason, c.reason);
        try {
            TFileStream stream(c.path, FileMode::OpenRead);
            ADD_FAILURE() << "opened as a stream";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + c.path + " (" + c.reason + ")");
        }
    }
}

// A regular file comes back whole, as a blocking descriptor, and bounded.
TEST(InputFile, RegularFileIsReadWholeAndBounded) {
    test::ScratchFolder dir("input-file");
    const std::string file = (dir / "heights.txt").string();
    std::ofstream(file, std::ios::binary) << "12 13\r\n14";
    InputFile input(file);
    ASSERT_TRUE(input.Ok()) << input.Reason();
    EXPECT_EQ(input.Size(), 9u);
    EXPECT_EQ(::fcntl(input.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    std::string bytes = "kept:";
    EXPECT_EQ(input.ReadAll(bytes, 9), 0);
    EXPECT_EQ(bytes, "kept:12 13\r\n14");

    EXPECT_EQ(ReadInputBytes(file, 9).Bytes, "12 13\r\n14");
    const InputBytes cut = ReadInputBytes(file, 8);
    EXPECT_FALSE(cut.Ok);
    EXPECT_EQ(cut.Reason, std::strerror(EFBIG));
    EXPECT_TRUE(cut.Bytes.empty());

    TFileStream stream(file, FileMode::OpenRead);
    EXPECT_EQ(stream.Size(), 9);
    EXPECT_EQ(stream.ReadU8(), '1');
}

// The name in the message of a refused open reaches no terminal raw.
TEST(InputFile, StreamMessageEscapesTheName) {
    test::ScratchFolder dir("input-file");
    const std::string name = (dir / "e\x1b[31m\nx.lem").string();
    std::filesystem::create_directory(name);
    try {
        TFileStream stream(name, FileMode::OpenRead);
        ADD_FAILURE() << "opened";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file " + dir.Path().string() + "/e\\x1b[31m\\x0ax.lem (Is a directory)");
    }
}

}  // namespace
