/*
 * Keeps one boolean in the settings file whose path PlivexIniFileName gives; a read that throws a
 * standard exception yields true, while a failed write throws on to the caller, which has to catch
 * it.
 */
#include "avi/recompressor/DromletSettings.h"

#include "avi/builder/PlivexSettings.h"
#include "platform/base/IniFile.h"

namespace suite {

namespace {
constexpr const char* kSection = "Dromlet";
constexpr const char* kShowHints = "ShowHints";

std::string SettingsFile() { return PlivexIniFileName().string(); }
}  // namespace

bool LoadDromletShowHints() {
    try {
        TIniFile ini(SettingsFile());
        return ini.ReadBool(kSection, kShowHints, true);
    } catch (const std::exception&) {
        return true;
    }
}

void SaveDromletShowHints(bool showHints) {
    TIniFile ini(SettingsFile());
    ini.WriteBool(kSection, kShowHints, showHints);
    ini.UpdateFile();
}

}  // namespace suite
