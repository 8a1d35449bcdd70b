// Converting the selected image to BMP or JPEG beside it; the files written
// are read back by ImageMagick and djpeg.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "shellext/Commands.h"
#include "shellext/ConvertCommand.h"
#include "shellext/ModuleState.h"
#include "tests/shell/ShellTestSupport.h"
#include "shellext/PathNames.h"
#include "shellext/imaging/ImageCodes.h"
#include "tests/FifoGuard.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(SUITE_SOURCE_DIR) / "tests/fixtures";

class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("oblimar32-convert-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Copy(const fs::path& fixture, const std::string& name) {
        fs::copy_file(fixture, dir_ / name, fs::copy_options::overwrite_existing);
        return dir_ / name;
    }
    // True when every tool named is installed (ImageMagick's by their common
    // names); else missing_ says which is not, for the test to be skipped.
    bool Have(std::initializer_list<const char*> tools) {
        for (const char* tool : tools) {
            if (FindTool(tool).empty()) {
                missing_ = std::string(tool) + " is not installed";
                return false;
            }
        }
        return true;
    }
    fs::path dir_;
    std::string missing_;
    ScriptedUiServices ui_;
    ScopedUi scoped_{ui_};
};

TEST(PathNames, ReplaceExtension) {
    struct Row {
        const char* path;
        const char* extension;
        const char* expected;
    };
    const Row rows[] = {
        {"/p/a.bmp", "jpg", "/p/a.jpg"},
        {"/p/a.tar.gz", "bmp", "/p/a.tar.bmp"},
        {"/p/a", "bmp", "/p/a.bmp"},
        {"/p/a.", "jpg", "/p/a.jpg"},
        {"/p/a.bmp", "", "/p/a"},
        {"/p/a", "", "/p/a"},
        {"/p.d/a", "jpg", "/p.d/a.jpg"},  // a dot in a folder name is no extension
        {"a.jpeg", "bmp", "a.bmp"},
    };
    for (const Row& row : rows) EXPECT_EQ(ReplaceExtension(row.path, row.extension), row.expected) << row.path;
}

TEST_F(ConvertCommand, WritesTheFileBesideTheSourceAsTheOtherToolsReadIt) {
    if (!Have({"identify", "compare", "djpeg"})) GTEST_SKIP() << missing_;
    // BMP to JPEG, and a JPEG named without an extension to BMP.
    const fs::path bmp = Copy(kFixtures / "imaging/bmp-rgb24.bmp", "colours.bmp");
    const fs::path jpeg = Copy(kFixtures / "shell/photo-640x480.jpg", "photo");
    EXPECT_TRUE(RunConvertCommand(nullptr, bmp.string(), kImageJpeg));
    EXPECT_TRUE(RunConvertCommand(nullptr, jpeg.string(), kImageBmp));
    EXPECT_TRUE(ui_.AllShown().empty());
    EXPECT_EQ(ObjectCount(), 0);

    EXPECT_EQ(ShellOutput("identify -format '%m %w %h' " + Quote(dir_ / "colours.jpg")), "JPEG 37 23");
    // The same picture (a busy pattern, so JPEG loses much of its detail).
    const std::string psnr = ShellOutput("compare -metric PSNR " + Quote(bmp) + " " + Quote(dir_ / "colours.jpg") +
                                    " null: 2>&1");
    EXPECT_GT(std::stod(psnr), 14.0) << psnr;
    // The BMP holds exactly what djpeg decodes with the extension's fast
    // settings (fast integer transform, plain upsampling).
    ASSERT_EQ(std::system(("djpeg -dct fast -nosmooth -bmp " + Quote(jpeg) + " > " + Quote(dir_ / "djpeg.bmp")).c_str()), 0);
    EXPECT_EQ(ShellOutput("compare -metric AE " + Quote(dir_ / "photo.bmp") + " " + Quote(dir_ / "djpeg.bmp") +
                     " null: 2>&1"),
              "0");
}

TEST_F(ConvertCommand, ACutJpegIsWrittenAsFarAsItGoesAndSaidToBeCutShort) {
    // The photo cut to 40 % of its bytes: djpeg decodes the rows that are
    // there and fills the rest, with a warning; the conversion writes the
    // same picture and says that the source was cut short.
    if (!Have({"djpeg", "compare"})) GTEST_SKIP() << missing_;
    const fs::path whole = kFixtures / "shell/photo-640x480.jpg";
    const fs::path jpeg = dir_ / "cut.jpg";
    fs::copy_file(whole, jpeg);
    fs::resize_file(jpeg, fs::file_size(whole) * 2 / 5);
    EXPECT_TRUE(ConvertImage(nullptr, jpeg.string(), kImageBmp));
    ASSERT_EQ(ui_.AllShown().size(), 1u);
    EXPECT_EQ(ui_.AllShown()[0].text, "The picture in " + jpeg.string() +
                                          " is cut short: the file ends before its data does.\nWhat it holds was written to " +
                                          (dir_ / "cut.bmp").string() + "; the part after the cut could not be decoded.");
    EXPECT_EQ(ui_.AllShown()[0].caption, "Oblimar32");
    EXPECT_EQ(ui_.AllShown()[0].icon, MsgKind::Warning);
    // djpeg exits with 2 after its warning that the data end early.
    const int djpeg =
        std::system(("djpeg -dct fast -nosmooth -bmp " + Quote(jpeg) + " > " + Quote(dir_ / "djpeg.bmp") + " 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(djpeg)) << djpeg;
    EXPECT_EQ(WEXITSTATUS(djpeg), 2);
    EXPECT_EQ(ShellOutput("compare -metric AE " + Quote(dir_ / "cut.bmp") + " " + Quote(dir_ / "djpeg.bmp") +
                          " null: 2>&1"),
              "0");

    // A whole JPEG says nothing more than before.
    ui_.Clear();
    EXPECT_TRUE(ConvertImage(nullptr, Copy(whole, "whole.jpg").string(), kImageBmp));
    EXPECT_TRUE(ui_.AllShown().empty());
}

TEST_F(ConvertCommand, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    if (!Have({"identify"})) GTEST_SKIP() << missing_;
    const fs::path source = Copy(kFixtures / "imaging/bmp-rgb24.bmp", "a.bmp");
    const fs::path target = dir_ / "a.jpg";
    { std::ofstream(target) << "keep me"; }
    ui_.AnswerMessage(mbCancel);
    EXPECT_TRUE(ConvertImage(nullptr, source.string(), kImageJpeg));
    ASSERT_EQ(ui_.AllShown().size(), 1u);
    EXPECT_EQ(ui_.AllShown()[0].text, "Output file exists.  Overwrite?");
    EXPECT_EQ(ui_.AllShown()[0].caption, "Overwrite");
    EXPECT_EQ(ui_.AllShown()[0].buttons, mbOKCancel);
    EXPECT_EQ(ShellOutput("cat " + Quote(target)), "keep me");

    ui_.AnswerMessage(mbOK);
    EXPECT_TRUE(ConvertImage(nullptr, source.string(), kImageJpeg));
    EXPECT_EQ(ShellOutput("identify -format '%m' " + Quote(target)), "JPEG");
    EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(ConvertCommand, AFifoNamedLikeItsOutputIsRefusedAsTheSourceItself) {
    // Its name already has the output's extension: converting would write
    // over the pipe being read.
    const test::FifoGuard guard((dir_ / "fifo.bmp").string());
    const fs::path fifo = guard.Path();
    EXPECT_FALSE(ConvertImage(nullptr, fifo.string(), kImageBmp));
    ASSERT_EQ(ui_.AllShown().size(), 1u);
    EXPECT_EQ(ui_.AllShown()[0].text, "The output file would be the source image itself.");
    EXPECT_EQ(ui_.AllShown()[0].caption, "Conversion Failed");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A source that cannot be loaded is reported with the system's reason when
// it has one (a folder, a FIFO, a file that is missing or may not be read),
// else with what is wrong with the picture.
TEST_F(ConvertCommand, FailuresAreReportedAndLeaveNothingHalfWritten) {
    enum class Source { Fixture, Folder, Fifo, Missing, Unreadable, CutTo30Bytes };
    struct Row {
        const char* fixture;
        const char* name;
        bool targetIsFolder;
        const char* message;
        Source source = Source::Fixture;
    };
    std::vector<Row> rows = {
        {"imaging/bad-bmp-signature.bmp", "damaged.bmp", false,
         "Could not load source image! (its header is not that of a picture it reads, or is damaged or cut short)"},
        {"imaging/bad-bmp-truncated.bmp", "short.bmp", false,
         "Could not load source image! (the file ends before the picture does)"},
        {"imaging/bmp-rgb24.bmp", "cut.bmp", false,
         "Could not load source image! (its header is not that of a picture it reads, or is damaged or cut short)",
         Source::CutTo30Bytes},
        // The name is taken by a folder: the file cannot be put there.
        {"imaging/bmp-rgb24.bmp", "blocked.bmp", true, "Can't write output image"},
        {"", "folder.bmp", false, "Could not load source image! (Is a directory)", Source::Folder},
        {"", "fifo.bmp", false, "Could not load source image! (Is a FIFO)", Source::Fifo},
        {"", "missing.bmp", false, "Could not load source image! (No such file or directory)", Source::Missing},
    };
    // Every file can be read by the superuser.
    if (::geteuid() != 0) {
        rows.push_back({"imaging/bmp-rgb24.bmp", "unreadable.bmp", false, "Could not load source image! (Permission denied)",
                        Source::Unreadable});
    }
    std::optional<test::FifoGuard> fifo;  // kept, as the other sources are, to the end
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui_.Clear();
        fs::path source = dir_ / row.name;
        switch (row.source) {
        case Source::Fixture: source = Copy(kFixtures / row.fixture, row.name); break;
        case Source::Unreadable:
            source = Copy(kFixtures / row.fixture, row.name);
            fs::permissions(source, fs::perms::none);
            break;
        case Source::CutTo30Bytes:
            source = Copy(kFixtures / row.fixture, row.name);
            fs::resize_file(source, 30);
            break;
        case Source::Folder: fs::create_directory(source); break;
        case Source::Fifo: fifo.emplace(source.string()); break;
        case Source::Missing: break;
        }
        made += row.source != Source::Missing;
        const fs::path target = ReplaceExtension(source.string(), "jpg");
        if (row.targetIsFolder) {
            fs::create_directory(target);
            ui_.AnswerMessage(mbOK);
        }
        EXPECT_FALSE(ConvertImage(nullptr, source.string(), kImageJpeg));
        ASSERT_FALSE(ui_.AllShown().empty());
        EXPECT_EQ(ui_.AllShown().back().text, row.message);
        EXPECT_EQ(ui_.AllShown().back().caption, "Conversion Failed");
        EXPECT_EQ(fs::is_directory(target), row.targetIsFolder);
        EXPECT_EQ(fs::exists(target), row.targetIsFolder);
    }
    // Only the sources and the blocking folder are left.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, made + 1);
}

}  // namespace
}  // namespace suite
