#pragma once
// The editor's import filters: each reads a file of elevation data into the
// map, either into a map it first has the host create or into the current
// map. Dialogs, map creation and the cursor come from the host, so the same
// code serves the main window and the command line.
//
// An import either ends with its data in the map, ends silently when a
// dialog is cancelled, or fails: Import then throws EImportFailed with the
// reason (the E0005, E0006, E0008, E0009 or E0010 text where there is one)
// and the file, and the caller puts the map back as it was (the importers
// write into the map as they read, and a created map replaces the old one).
// An import into the current map when there is none fails with
// EImportNoMap before it reads anything.
#include <cstdint>
#include <string>

#include "terrain/core/Net.h"
#include "terrain/editor/ImportErrors.h"
#include "terrain/editor/ImportOptions.h"
#include "terrain/editor/ImportReader.h"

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
    // Throws EImportFailed when the import fails. Returns what the user is
    // to be told about data the map had no room for (the note and the file,
    // as ImportFailureText gives them), or nothing when all of it was taken.
    std::string Import(int filterIndex, const std::string& fileName);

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
    // An import into the current map needs one: after a refused load there
    // is none, and the import would store nothing. Throws EImportNoMap.
    void RequireCurrentMap();
    // "Digital Data Import" on the options; false when cancelled.
    bool AskOptions(bool loadOnly);
    // Has the host replace the map by a new one; EInvalidData (E0005, E0006,
    // or E0004 for a size the map cannot carry) when it is refused.
    void CreateMap(int units, int columns, int rows, double spacing);
    // Runs a reader of a text file; a fault it raises is given the line of
    // the reader where it was found.
    template <typename Read>
    static void ReadLines(const TImportReader& in, Read read) {
        try {
            read();
        } catch (const EImportFault&) {
            throw;
        } catch (const EInvalidData& e) {
            throw EImportFault(e.what(), in.LastLine());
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

    void ReadNTFColumns(TImportReader& in);
    void ReadUSGSDEM(TImportReader& in);
    void ReadXYZ(TImportReader& in);

    TNet& net_;
    TImportHost& host_;
    TImportOptions& options_;
    // Data of the file the map had no room for, when there was some.
    std::string note_;
};

}  // namespace suite
