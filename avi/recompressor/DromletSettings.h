#pragma once
// The recompressor's one setting: "ShowHints" in its own section "Dromlet"
// of the frame builder's settings file "Plivex.ini". Nothing else in the
// file is touched.
namespace suite {

// On when the file, section or key is missing or does not hold a number.
bool LoadDromletShowHints();
// Writes 1 or 0; throws when the file cannot be written.
void SaveDromletShowHints(bool showHints);

}  // namespace suite
