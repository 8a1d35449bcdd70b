// lemtool import: the editor's import filters without a window.
//
//   lemtool import FORMAT SOURCE MAP.lem OUT.lem [options]
//
// FORMAT is text, bmp, ntf, usgs, vistapro or xyz. MAP.lem is the current
// map (importers that make their own map ignore it, and it need not exist
// or be readable for them; an import into it is refused when it cannot be
// read); OUT.lem the result.
// The options are the choices of the import dialogs, applied after the
// importer's own presets, as a user changes them in the dialog:
//   --load | --auto          load into the current map / create an auto-sized map
//   --x-offset N  --y-offset N  --sample N  --x-origin N  --y-origin N
//   --no-overwrite           keep the existing data
//   --default H              default height H instead of null
//   --max-height N  --spacing N  --order rgb|rbg|gbr|grb|brg|bgr   (bmp)
// Data the map has no room for is said as a warning on standard error.
// Exit status: 0 done, 1 the import or a map failed (the message on
// standard error, no OUT.lem written), 2 usage.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Stream.h"
#include "terrain/core/Net.h"
#include "terrain/editor/Importers.h"
#include "terrain/editor/MapCreation.h"

using namespace suite;

namespace {

const char* const kFormats[] = {"text", "bmp", "ntf", "usgs", "vistapro", "xyz"};
const char* const kOrders[] = {"rgb", "rbg", "gbr", "grb", "brg", "bgr"};

int ImportUsage() {
    std::cerr << "usage: lemtool import text|bmp|ntf|usgs|vistapro|xyz SOURCE MAP.lem OUT.lem [options]\n"
                 "options: --load --auto --x-offset N --y-offset N --sample N --x-origin N --y-origin N\n"
                 "         --no-overwrite --default H --max-height N --spacing N --order rgb|rbg|gbr|grb|brg|bgr\n";
    return 2;
}

bool ToInt(const std::string& text, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The dialog choices given on the command line.
struct TChoices {
    std::optional<bool> autoSize;
    std::optional<int> xOffset, yOffset, sample, xOrigin, yOrigin, defaultHeight, maxHeight, spacing;
    bool noOverwrite = false;
    std::optional<TChannelOrder> order;
};

class TCommandLineHost : public TMapImportHost {
public:
    TCommandLineHost(TNet& net, const TChoices& choices) : TMapImportHost(net), choices_(choices) {}

    bool RunImportDialog(TImportOptions& o, bool loadOnly) override {
        TMapImportHost::RunImportDialog(o, loadOnly);
        if (choices_.autoSize && (!loadOnly || !*choices_.autoSize)) o.AutoSize = *choices_.autoSize;
        if (choices_.xOffset) o.XOffset = *choices_.xOffset;
        if (choices_.yOffset) o.YOffset = *choices_.yOffset;
        if (choices_.sample) o.Sample = *choices_.sample;
        if (choices_.xOrigin) o.XOrigin = *choices_.xOrigin;
        if (choices_.yOrigin) o.YOrigin = *choices_.yOrigin;
        if (choices_.noOverwrite) o.Overwrite = false;
        if (choices_.defaultHeight) {
            o.UseNull = false;
            o.DefaultHeight = *choices_.defaultHeight;
        }
        o.Clamp();
        return true;
    }
    bool CreateMap(int units, int columns, int rows, double spacing) override {
        const bool created = TMapImportHost::CreateMap(units, columns, rows, spacing);
        madeMap_ = madeMap_ || created;
        return created;
    }
    // The import replaced the current map by one of its own.
    bool MadeMap() const { return madeMap_; }
    bool RunBMPImportDialog(TBMPImportOptions& o) override {
        if (choices_.maxHeight) o.MaxHeight = *choices_.maxHeight;
        if (choices_.spacing) o.GridSpacing = *choices_.spacing;
        if (choices_.order) o.Order = *choices_.order;
        return true;
    }

private:
    const TChoices& choices_;
    bool madeMap_ = false;
};

bool ParseChoices(const std::vector<std::string>& args, std::size_t from, TChoices& c) {
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        int value = 0;
        auto number = [&](std::optional<int>& field, int low, int high) {
            if (!hasValue || !ToInt(args[i + 1], value) || value < low || value > high) return false;
            field = value;
            ++i;
            return true;
        };
        if (a == "--load") c.autoSize = false;
        else if (a == "--auto") c.autoSize = true;
        else if (a == "--no-overwrite") c.noOverwrite = true;
        else if (a == "--x-offset") { if (!number(c.xOffset, 0, 99999)) return false; }
        else if (a == "--y-offset") { if (!number(c.yOffset, 0, 99999)) return false; }
        else if (a == "--sample") { if (!number(c.sample, 1, 10)) return false; }
        else if (a == "--x-origin") { if (!number(c.xOrigin, 0, 99999)) return false; }
        else if (a == "--y-origin") { if (!number(c.yOrigin, 0, 99999)) return false; }
        else if (a == "--default") { if (!number(c.defaultHeight, -32768, 32767)) return false; }
        else if (a == "--max-height") { if (!number(c.maxHeight, 100, 9000)) return false; }
        else if (a == "--spacing") { if (!number(c.spacing, 1, 9000)) return false; }
        else if (a == "--order" && hasValue) {
            ++i;
            for (int k = 0; k < 6; ++k) {
                if (args[i] == kOrders[k]) c.order = static_cast<TChannelOrder>(k + 1);
            }
            if (!c.order) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int LemtoolImport(const std::vector<std::string>& args) {
    if (args.size() < 5) return ImportUsage();
    int filter = 0;
    for (int k = 0; k < 6; ++k) {
        if (args[1] == kFormats[k]) filter = k + 1;
    }
    TChoices choices;
    if (filter == 0 || !ParseChoices(args, 5, choices)) return ImportUsage();
    // The current map matters only to an import that puts its data into it:
    // one that makes a map of its own runs without it.
    TNet net;
    std::string mapProblem;
    try {
        TFileStream in(args[3], FileMode::OpenRead);
        if (!net.LoadFromStream(in)) {
            mapProblem = EscapedFileName(args[3]) + ": " +
                         (net.LoadMessage().empty() ? "load cancelled" : net.LoadMessage());
        }
    } catch (const ESuiteError& e) {
        // The message names the file, escaped.
        mapProblem = std::string("lemtool: ") + e.what();
    }
    if (!mapProblem.empty()) {
        net.Clear();
        net.Header = TMapHeader{};
    }
    TCommandLineHost host(net, choices);
    TImportOptions options;
    std::string note;
    try {
        note = TImporters(net, host, options).Import(filter, args[2]);
    } catch (const EImportNoMap&) {
        // Refused for want of the map: why there is none is said first. An
        // import that failed for a reason of its own says only that.
        if (!mapProblem.empty()) std::cerr << mapProblem << "\n";
        throw;
    }
    if (!mapProblem.empty() && !host.MadeMap()) {
        std::cerr << mapProblem << "\n";
        return 1;
    }
    net.CalcCellShapes();
    SaveMapFile(net, args[4]);
    // The map had no room for all of the data: the map is written all the
    // same, as the window keeps it.
    if (!note.empty()) std::cerr << "lemtool: warning: " << note << "\n";
    return 0;
}
