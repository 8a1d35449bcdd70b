/*
 * Checks command-line options for the avitool commands and words their refusals. TakeOption moves
 * the caller's index onto the value; the caller then checks it, with ParseNumber for instance, and
 * passes a bad one to ValueError. Refusals end in OptionError, whose 2 the caller returns as exit
 * status.
 */
#include "tools/avitool/Options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/EscapedText.h"
#include "platform/video/AviDefs.h"
#include "platform/video/Compressor.h"

namespace suite {

int OptionError(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "avitool %s: %s\n(avitool %s -h lists the options)\n", command.c_str(), text.c_str(),
                 command.c_str());
    return 2;
}

const TOptionRule* TakeOption(const std::string& command, const std::vector<TOptionRule>& rules, int argc, char** argv,
                              int& i, std::string& value) {
    const std::string option = argv[i];
    for (const TOptionRule& rule : rules) {
        if (option != rule.name) continue;
        if (i + 1 >= argc) {
            OptionError(command, option + " needs a value: " + rule.allowed);
            return nullptr;
        }
        value = argv[++i];
        // Points into the caller's vector, so the rules must outlive its use.
        return &rule;
    }
    OptionError(command, "unknown option " + option);
    return nullptr;
}

int ValueError(const std::string& command, const std::string& name, const std::string& value,
               const std::string& allowed) {
    return OptionError(command, name + " " + QuotedFileText(value) + ": " + allowed);
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    // strtoll would pass over blanks and take a sign before the digits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    // Overflow shows only in errno, hence the reset before the call. value is set even on a range
    // failure: 20000 against 0..10000 returns false but leaves 20000.
    return errno == 0 && end != nullptr && *end == '\0' && value >= low && value <= high;
}

std::string CompressorChoices() {
    const auto& list = AvailableCompressors();
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string name = FourCCText(list[i].code);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (i > 0) text += i + 1 == list.size() ? " or " : ", ";
        text += name;
    }
    return text + " (any letter case)";
}

bool AsksForHelp(int argc, char** argv) {
    // Starts past the program and command names; an option's value counts too, so "--sound -h"
    // asks for help.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") return true;
    }
    return false;
}

bool NamesCompressor(const std::string& text) {
    // The length is tested first because the conversion reads just four characters: "MSVCX" would
    // otherwise pass as MSVC.
    return !text.empty() && text.size() <= 4 && FindCompressor(mmioStringToFOURCC(text, 0)) != nullptr;
}

}  // namespace suite
