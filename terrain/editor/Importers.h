#pragma once
// The editor's import filters: each reads a file of elevation data into the
// map, either into a map it first has the host create or into the current
// map. Dialogs, map creation and the cursor come from the host, so the same
// code serves the main window and the command line.
//
// What leaves an importer as an exception is what the user sees through the
// application's error display: the text import's input errors, a bitmap
// that does not load, an NTF file that cannot be opened. The USGS DEM and
// x,y,z importers end silently on a fault (E0010, E0008, E0009), keeping
// what they stored so far; so does the Vistapro import when its converter
// fails.
#include <cstdint>
#include <string>

#include "terrain/core/Net.h"
#include "terrain/editor/ImportOptions.h"

namespace suite {

// The filters of the import dialog; the filter index (from 1) picks the
// importer.
inline const std::string kImportFilter =
    "Ascii text (*.txt)|*.txt|Graphics file (bmp)|*.bmp|UK OS NTF Panorama (*.ntf)|*.ntf|"
    "USGS DEM (*.dem)|*.dem|Vistapro DEM (*.dem)|*.dem|Morrisk x,y,z,attr (*.xyz)|*.xyz";

class TImporters {
public:
    TImporters(TNet& net, TImportHost& host, TImportOptions& options) : net_(net), host_(host), options_(options) {}

    // The importer of a filter index (1..6); any other index does nothing.
    void Import(int filterIndex, const std::string& fileName);

    void ImportText(const std::string& fileName);
    void ImportBMP(const std::string& fileName);
    void ImportNTF(const std::string& fileName);
    void ImportUSGSDEM(const std::string& fileName);
    void ImportVistaproDEM(const std::string& fileName);
    void ImportXYZ(const std::string& fileName);

private:
    // Largest and smallest stored height of one import.
    struct Limits {
        bool Stored = false;
        int Largest = 0;
        int Smallest = 32000;
        void Track(int z);
    };

    std::int32_t PointCount() { return net_.GetPointCount(); }
    // "Digital Data Import" on the options; false when cancelled.
    bool AskOptions(bool loadOnly);
    // Runs a reader with the hourglass; every fault it raises ends the
    // import silently where it is.
    template <typename Reader>
    void ReadSilently(Reader read) {
        const TBusyScope busy(host_);
        try {
            read();
        } catch (...) {
        }
    }
    // Stores a height in a point, clamped to 16 bits; with keepNulls a value
    // below -1000 becomes the null height.
    void Store(std::int64_t index, std::int64_t value, bool keepNulls, Limits& limits);
    // Every point gets the default height and every cell terrain 0, when the
    // options say so.
    void OverwriteStep();
    void ClearAll(std::int16_t height);
    // MaxHeight and MinHeight from what was stored; zeroAsHundred: a largest
    // of 0 gives 100.
    void SetLimits(const Limits& limits, bool zeroAsHundred);

    void ReadUSGSDEM(const std::string& fileName);
    void ReadXYZ(const std::string& fileName);

    TNet& net_;
    TImportHost& host_;
    TImportOptions& options_;
};

}  // namespace suite
