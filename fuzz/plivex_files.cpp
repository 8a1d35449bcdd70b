// The frame builder's own text files: the input as a frame list file (lines
// and the names a drop would take) and as "Plivex.ini" (every section the
// program reads, then written back and read again).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "avi/builder/FrameListFile.h"
#include "avi/builder/PlivexSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : suite::SplitFrameListText(text)) (void)suite::IsFrameImageName(line);

    suite::TIniFile ini;
    ini.SetText(text);
    const suite::TMainWindowSettings settings = suite::ReadMainWindowSettings(ini);
    (void)suite::ReadSaveAllSettings(ini, suite::TSaveAllSettings{}, 1280, 1024);
    (void)suite::ReadAddWndSettings(ini, suite::TAddWndSettings{});
    (void)suite::ReadCaptureSettings(ini);
    try {
        suite::WriteMainWindowSettings(ini, settings);
    } catch (const suite::ESuiteError&) {
        // A stored value the file cannot hold again (a line break) is refused.
        return 0;
    }
    (void)suite::ReadMainWindowSettings(ini);
    return 0;
}
