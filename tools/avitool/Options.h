#pragma once
// What the avitool commands share in reading their options: a wrong option
// or value is named with what it allows, and the command ends with exit
// status 2 before anything is read or written.
#include <string>
#include <vector>

namespace suite {

// Prints "avitool COMMAND: TEXT" and where the options are listed; 2.
int OptionError(const std::string& command, const std::string& text);

// An option that takes a value, and what the value may be.
struct TOptionRule {
    std::string name;
    std::string allowed;
};

// The option at argv[i] with its value: its rule, with i moved to the value.
// Nil for an unknown option or one without its value, after the option
// error (status 2).
const TOptionRule* TakeOption(const std::string& command, const std::vector<TOptionRule>& rules, int argc, char** argv,
                              int& i, std::string& value);

// A refused value: "avitool COMMAND: NAME "VALUE": ALLOWED", the value in
// double quotes (escaped as file text is), so that a blank in it can be
// seen; 2.
int ValueError(const std::string& command, const std::string& name, const std::string& value,
               const std::string& allowed);

// A whole decimal number within [low, high] (low at least 0), written in
// digits only: no blank, no sign.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value);

// Whether Text names a compressor a save can use: at most four letters
// (any letter case) of one of CompressorChoices().
bool NamesCompressor(const std::string& text);

// The compressors a save can use, as an option error names them: "DIB,
// MRLE, MSVC, CVID, ZMBV, HFYU or MJPG (any letter case)".
std::string CompressorChoices();

// True when any argument after the command asks for help (-h, --help).
bool AsksForHelp(int argc, char** argv);

}  // namespace suite
