/*
 * Checks how temporary image files are named and deleted, how a frame bitmap is saved as BMP or
 * JPEG, and how a file extension is read. InitTempFiles sets the folder and the fixed file names
 * that the other functions use. The numbering relies on the globals TempCount and TempExt, which
 * the tests set directly and which outlive a single test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "avi/builder/Tempimg.h"
#include "platform/base/Locations.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/BuilderTestSupport.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryImages, NamesLiveInThePrivateFolderAndAreDeleted) {
    InitTempFiles();
    EXPECT_EQ(TempDir, PrivateTempDir().string() + "/");
    EXPECT_EQ(ConvTempFile, TempDir + "plvxconv.bmp");
    EXPECT_EQ(ViewTempFile, TempDir + "plvxview.bmp");
    // The counter goes up before it is used, and zeros fill the name to eight characters: 12
    // becomes 00000t13, and seven digits leave no room for a zero.
    EXPECT_EQ(NextTempFileName(), TempDir + "000000t1.BMP");
    TempCount = 12;
    EXPECT_EQ(NextTempFileName(), TempDir + "00000t13.BMP");
    TempCount = 1234566;
    EXPECT_EQ(NextTempFileName(), TempDir + "t1234567.BMP");
    TempCount = 0;
    // Make three images, one kept as JPEG.
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) names.push_back(NextTempFileName());
    TempExt = ".JPG";
    names.push_back(NextTempFileName());
    for (const auto& n : names) std::ofstream(n) << "x";
    const std::string keep = TempDir + "other.BMP";
    std::ofstream(keep) << "x";
    // The extension is .JPG by now, but the three earlier .BMP images must go too. other.BMP does
    // not have a numbered name and stays.
    DeleteTempFiles();
    for (const auto& n : names) EXPECT_FALSE(fs::exists(n)) << n;
    EXPECT_TRUE(fs::exists(keep));
    fs::remove(keep);
    EXPECT_EQ(TempCount, 0);
    // Put back by hand: deleting resets the counter, and later tests share this global.
    TempExt = ".BMP";
    EXPECT_EQ(NextTempFileName(), TempDir + "000000t1.BMP");
    // Nothing to delete: nothing happens.
    TempCount = 0;
    DeleteTempFiles();
}

TEST(TemporaryImages, SaveBitmapAsBmpOrJpeg) {
    InitTempFiles();
    test::ScratchDir dir;
    TFrameBitmap bitmap;
    bitmap.SetSize(9, 5);
    for (auto& b : bitmap.Image.bgr) b = 77;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    ui.AnswerFile(dir.File("out.Jpg"));
    // The extension chooses the format whatever its case, so .Jpg gives a JPEG, whose first byte
    // is 0xFF.
    EXPECT_EQ(SaveBitmapAs("Save image", &bitmap), dir.File("out.Jpg"));
    ASSERT_EQ(ui.AllShown().size(), 1u);
    EXPECT_EQ(ui.AllShown()[0].file.filter, "Bitmap (*.BMP)|*.BMP|JPEG (*.JPG)|*.JPG|All Files (*.*)|*.*");
    EXPECT_EQ(ui.AllShown()[0].file.title, "Save image");
    EXPECT_EQ(test::ReadFileBytes(dir.File("out.Jpg")).at(0), 0xFF);
    EXPECT_TRUE(fs::exists(ConvTempFile));
    EXPECT_EQ(LastSaveName, dir.File("out.Jpg"));
    ui.CancelFile();
    EXPECT_EQ(SaveBitmapAs("Save image", &bitmap), "");
    // After a successful save, the next dialog starts in the folder of that file.
    EXPECT_EQ(ui.AllShown().back().file.initialDir, dir.Path().string());
    EXPECT_EQ(SaveBitmapAs("Save image", nullptr), "");
    EXPECT_TRUE(ui.Problems().empty());
    ASSERT_TRUE(SaveBitmapToFile(bitmap, dir.File("plain.txt")));
    const auto bmp = test::ReadFileBytes(dir.File("plain.txt"));
    EXPECT_EQ(bmp.at(0), 'B');
    // An extension other than JPEG's gives a BMP. Nine pixels take 27 bytes, padded to 28 per row.
    EXPECT_EQ(bmp.size(), 54u + 28u * 5u);
}

TEST(TemporaryImages, UpperExtension) {
    EXPECT_EQ(UpperFileExt("/a/b.c/photo.jpg"), ".JPG");
    // The dot in the folder b.c must not be taken for the start of an extension.
    EXPECT_EQ(UpperFileExt("/a/b.c/photo"), "");
    EXPECT_EQ(UpperFileExt("x.Tga"), ".TGA");
}

}  // namespace
}  // namespace suite
