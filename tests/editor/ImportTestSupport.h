#pragma once
// Helpers of the import tests: a private folder that also holds the
// settings, outside tools run through the shell, a host that answers the
// import dialogs with chosen options and counts bitmap decodes, and height
// access by grid position.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Importers.h"
#include "terrain/editor/MapCreation.h"

namespace suite::importtest {

namespace fs = std::filesystem;

// Runs a shell command and fails the test when it does not succeed (a
// missing tool included).
inline void RunTool(const std::string& command) {
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << command;
}

inline void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An ASCII grid (GDAL's AAIGrid) of size x size cells whose lower-left corner
// and cell size the header text gives; height(i, j) at column i from the
// west and row j from the south.
inline std::string AsciiGrid(int size, const std::string& corner, const std::function<int(int, int)>& height) {
    std::string grid = "ncols " + std::to_string(size) + "\nnrows " + std::to_string(size) + "\n" + corner;
    for (int j = size - 1; j >= 0; --j) {
        for (int i = 0; i < size; ++i) grid += std::to_string(height(i, j)) + " ";
        grid += "\n";
    }
    return grid;
}

// A host whose dialogs take the importer's presets and then the test's
// changes, as a user would make them; Cancel when told.
class TTestHost : public TMapImportHost {
public:
    using TMapImportHost::TMapImportHost;
    std::function<void(TImportOptions&)> change;
    std::function<void(TBMPImportOptions&)> changeBmp;
    bool cancel = false;
    bool lastLoadOnly = false;
    bool RunImportDialog(TImportOptions& options, bool loadOnly) override {
        lastLoadOnly = loadOnly;
        TMapImportHost::RunImportDialog(options, loadOnly);
        if (change) change(options);
        return !cancel;
    }
    bool RunBMPImportDialog(TBMPImportOptions& options) override {
        if (changeBmp) changeBmp(options);
        return !cancel;
    }
    // Bitmaps whose pixels the import asked to decode; with decodeBitmaps off
    // each is refused undecoded.
    int bitmapDecodes = 0;
    bool decodeBitmaps = true;
    bool DecodeBitmap(const std::vector<std::uint8_t>& file, BgrImage& picture) override {
        ++bitmapDecodes;
        return decodeBitmaps && TMapImportHost::DecodeBitmap(file, picture);
    }
};

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "importtest-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Height of the point in column col and row row, both from 0 at the
    // north-west corner.
    int Z(int col, int row) {
        return net.GetPoint(row * net.Header.Columns + col + 1)->Z;
    }
    // The same with the row counted from 0 at the south edge.
    int ZSouth(int col, int rowFromSouth) { return Z(col, net.Header.Rows - 1 - rowFromSouth); }
    void NewMap(int columns, int rows, int units = 1, double spacing = 10) {
        CreateNewMap(net, units, columns, rows, spacing);
    }
    // What the import says about data the map had no room for.
    std::string Import(int filter, const std::string& file) {
        TImporters importers(net, host, options);
        return importers.Import(filter, file);
    }

    fs::path dir_;
    TNet net;
    TTestHost host{net};
    TImportOptions options;
};

}  // namespace suite::importtest
