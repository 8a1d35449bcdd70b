#pragma once
// The editor's Help buttons. There is no help file here: the user is told so.
namespace suite {

// Says that help (the topic of the given context) is not installed.
void ShowEditorHelp(int context);

}  // namespace suite
