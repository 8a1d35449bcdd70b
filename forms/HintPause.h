#pragma once
// How long the mouse rests on a control before its hint (tooltip) shows, for
// the whole program.
namespace suite {

void SetHintPause(int milliseconds);
int HintPause();

}  // namespace suite
