// The frame list file and the names a drop takes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "avi/builder/FrameListFile.h"
#include "platform/base/Errors.h"
#include "tests/BoundSocket.h"
#include "tests/FifoGuard.h"

using namespace suite;

namespace {

// The match ignores letter case, takes ".jpg" but not ".jpeg", and looks at the end of the last
// path part alone, so "/f.bmp/x" and "/f/g.bmp.gz" are both refused. The last two rows fix the
// length limit to the character.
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
    // The label is cut to 40 characters, or a failure near the length limit would print the whole
    // name.
    for (const Case& c : cases) EXPECT_EQ(IsFrameImageName(c.name), c.taken) << c.name.substr(0, 40);
}

// A line a message names: escaped, a long one shortened, and its line
// number where the name as shown is not the line as it stands.
TEST(FrameListFile, LineNamesAreEscapedShortenedAndNumberedWhereNeeded) {
    // The name has 6 + 5,100,000 + 5 = 5,100,011 bytes, the size its shortened form reports. That
    // form keeps 120 bytes from each end: "/pics/" with 114 letters, then 115 letters with
    // "z.bmp".
    const std::string longName = "/pics/" + std::string(5'100'000, 'a') + "z.bmp";
    // The length is 119 + 2 + 299 + 2 + 119 = 541 bytes. Keeping 120 bytes from either end would
    // split a two-byte letter, so each side keeps 119 bytes instead.
    const std::string utf8Long =
        std::string(119, 'a') + "\xc3\xa9" + std::string(299, 'b') + "\xc3\xa9" + std::string(119, 'c');
    const struct Case {
        std::string name;
        std::size_t line;
        std::string shown;
    } cases[] = {
        {"/pics/red.bmp", 3, "/pics/red.bmp"},
        {"/pics/caf\xc3\xa9.bmp", 3, "/pics/caf\xc3\xa9.bmp"},
        {"/pics/\x1b[31mred\x1b[0m.bmp", 3, "/pics/\\x1b[31mred\\x1b[0m.bmp (line 3)"},
        {"/pics/\xff\xfe.bmp", 12, "/pics/\\xff\\xfe.bmp (line 12)"},
        {std::string("\0a.bmp", 6), 4, "\\x00a.bmp (line 4)"},
        {"a\\b.bmp", 2, "a\\\\b.bmp (line 2)"},
        {"", 5, "(line 5)"},
        {"/pics/\x1b.bmp", 0, "/pics/\\x1b.bmp"},
        {std::string(300, 'n'), 7, std::string(300, 'n')},
        {longName, 2,
         "/pics/" + std::string(114, 'a') + "..." + std::string(115, 'a') + "z.bmp (5100011 bytes, line 2)"},
        // The cuts keep whole letters.
        {utf8Long, 1,
         std::string(119, 'a') + "..." + std::string(119, 'c') + " (541 bytes, line 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameListLineName(c.name, c.line), c.shown) << c.shown.substr(0, 60);
}

// The repeated entry must survive, since a list may show one picture twice. The raw bytes are
// compared as well because the reader also accepts a bare LF, so reading back alone would not
// notice a missing CR.
TEST(FrameListFile, SavedPathsReadBackInOrderWithCrLf) {
    test::ScratchDir dir;
    const std::vector<std::string> items = {"/pics/b frame.bmp", "/pics/a.jpg", "/pics/a.jpg", "/pics/c.tga"};
    const std::string file = dir.File("list.lst");
    WriteFrameListFile(file, items);
    const auto bytes = test::ReadFileBytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "/pics/b frame.bmp\r\n/pics/a.jpg\r\n/pics/a.jpg\r\n/pics/c.tga\r\n");
    EXPECT_EQ(ReadFrameListFile(file), items);

    // Writing no items replaces the four lines already there, and the result reads as no entries,
    // not as one blank one.
    WriteFrameListFile(file, {});
    EXPECT_TRUE(ReadFrameListFile(file).empty());
}

TEST(FrameListFile, LinesEndedByLfOrNothingAndBlankLinesKept) {
    test::ScratchDir dir;
    const std::string file = dir.File("list.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens it.
    std::ofstream(file, std::ios::binary) << "/a.bmp\n\n/b.bmp\r\n/c.bmp";
    EXPECT_EQ(ReadFrameListFile(file), (std::vector<std::string>{"/a.bmp", "", "/b.bmp", "/c.bmp"}));
}

// What is no frame list is refused before anything is read: a FIFO nobody
// writes to does not hold the reader, nor /dev/zero fill its memory.
TEST(FrameListFile, FilesThatAreNoListAreRefusedWithTheReason) {
    test::ScratchDir dir;
    const std::string folder = dir.File("folder.lst"), huge = dir.File("huge.lst"), largest = dir.File("largest.lst");
    const test::FifoGuard guard(dir.File("fifo.lst"));
    const std::string& fifo = guard.Path();
    std::filesystem::create_directory(folder);
    const test::BoundSocket listening(dir.File("socket.lst"));
    ASSERT_TRUE(listening.Bound());
    const std::string& socket = listening.Path();
    // Sparse files: a list of the largest size allowed is read, one byte
    // more is refused.
    std::ofstream(largest) << "/a.bmp\n";
    // Growing the file fills it with zero bytes after the first line, without writing 64 MB of
    // data.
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
    // The reason in brackets is part of the expected text, so a refusal on other grounds fails
    // too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReadFrameListFile(c.file);
            ADD_FAILURE() << "read";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    const std::vector<std::string> lines = ReadFrameListFile(largest);
    // The second line is the run of zero bytes after the LF, which ends at the end of the file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "/a.bmp");
}

}  // namespace
