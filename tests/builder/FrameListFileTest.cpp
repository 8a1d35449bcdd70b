// The frame list file and the names a drop takes.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuilderTestSupport.h"
#include "avi/builder/FrameListFile.h"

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
    EXPECT_ANY_THROW(ReadFrameListFile(dir.File("missing.lst")));
}

}  // namespace
