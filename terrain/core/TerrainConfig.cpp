/*
 * Moves terrain names and colours between a TTerrainSettings and two stores, a configuration file
 * and the editor's settings. A file is read whole, split into lines and parsed one terrain at a
 * time; writing builds the full text first and then saves it. The editor's settings go through
 * TWinRegistry, one value per call. Colours are unsigned in memory but signed in both stores, and
 * the casts each way keep all 32 bits, so a colour with its top bit set survives a round trip as a
 * negative number.
 */
#include "terrain/core/TerrainConfig.h"

#include <limits>
#include <vector>

#include "platform/base/AtomicSave.h"
#include "platform/base/Stream.h"
#include "terrain/core/WinRegistry.h"

namespace suite {

namespace {

// The -1 for a character that is no digit is what makes ParseConfigInteger refuse the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lines of a text, each without its CR LF or LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // The last line may lack a line feed. Leaving here is needed because npos + 1 wraps to 0,
        // so nothing would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::optional<std::int32_t> ParseConfigInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    // Refuses empty text as well as a lone sign or "$".
    if (i >= text.size()) return std::nullopt;
    std::uint64_t value = 0;
    // The limit applies to the digits without their sign, so "-2147483648" is accepted while
    // "2147483648" is not.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Testing after each digit keeps the value within 32 bits before the next multiplication,
        // so the 64-bit sum cannot overflow however long the text is.
        if (value > limit) return std::nullopt;
    }
    // Negates in two's complement and keeps the low 32 bits: "-1" and "$FFFFFFFF" both give -1.
    const auto bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
    return static_cast<std::int32_t>(bits);
}

bool ReadTerrainConfigText(std::string_view text, TTerrainSettings& settings) {
    const std::vector<std::string_view> lines = SplitLines(text);
    for (int terrain = 0; terrain < kTerrainCount; ++terrain) {
        const std::size_t lineIndex = static_cast<std::size_t>(terrain) + 1;
        std::string_view line = lineIndex < lines.size() ? lines[lineIndex] : std::string_view();
        std::string_view colourText = line;
        if (terrain >= 8) {
            const std::size_t equals = line.find('=');
            // Without a "=" the name becomes empty and the whole line is taken as the colour.
            std::string_view name = equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
            settings.Names[static_cast<std::size_t>(terrain)] = std::string(name.substr(0, kConfigNameLength));
            colourText = equals == std::string_view::npos ? line : line.substr(equals + 1);
        }
        // "Marsh=255;wet" leaves "255" here. A blank before the ";" stays in the text and makes
        // the conversion fail. Text beyond 99 characters is cut off, not refused.
        colourText = colourText.substr(0, colourText.find(';')).substr(0, 99);
        const std::optional<std::int32_t> colour = ParseConfigInteger(colourText);
        if (!colour) return false;
        settings.Colours[static_cast<std::size_t>(terrain)] = static_cast<std::uint32_t>(*colour);
    }
    return true;
}

bool ReadTerrainConfig(const std::string& fileName, TTerrainSettings& settings) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    return ReadTerrainConfigText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 settings);
}

std::string TerrainConfigText(const TTerrainSettings& settings) {
    std::string text = "[Terrain Colours]\r\n";
    for (int terrain = 0; terrain < kTerrainCount; ++terrain) {
        const auto index = static_cast<std::size_t>(terrain);
        if (terrain >= 8) text += settings.Names[index] + "=";
        text += std::to_string(static_cast<std::int32_t>(settings.Colours[index])) + "\r\n";
    }
    return text;
}

void WriteTerrainConfig(const std::string& fileName, const TTerrainSettings& settings) {
    const std::string text = TerrainConfigText(settings);
    TAtomicSave save(fileName);
    save.WriteBuffer(text.data(), text.size());
    save.Commit();
}

TTerrainSettings ReadTerrainDefaults() {
    TTerrainSettings settings = TTerrainSettings::Defaults();
    const TWinRegistry registry(kTolvanSettingsKey);
    for (int terrain = 0; terrain < kTerrainCount; ++terrain) {
        const auto index = static_cast<std::size_t>(terrain);
        const std::string number = std::to_string(terrain);
        // The value already in settings is passed as the fallback, so a missing entry leaves the
        // built-in default in place.
        settings.Names[index] = registry.ReadString(kTerrainSection, "TerrainName" + number, settings.Names[index]);
        settings.Colours[index] = static_cast<std::uint32_t>(registry.ReadInteger(
            kTerrainSection, "TerrainColor" + number, static_cast<std::int32_t>(settings.Colours[index])));
    }
    return settings;
}

// Each write saves the settings file by itself, so an exception partway leaves the values before
// it stored.
void WriteTerrainDefaults(const TTerrainSettings& settings) {
    TWinRegistry registry(kTolvanSettingsKey);
    for (int terrain = 0; terrain < kTerrainCount; ++terrain) {
        registry.WriteString(kTerrainSection, "TerrainName" + std::to_string(terrain),
                             settings.Names[static_cast<std::size_t>(terrain)]);
    }
    for (int terrain = 0; terrain < kTerrainCount; ++terrain) {
        registry.WriteInteger(kTerrainSection, "TerrainColor" + std::to_string(terrain),
                              static_cast<std::int32_t>(settings.Colours[static_cast<std::size_t>(terrain)]));
    }
}

}  // namespace suite
