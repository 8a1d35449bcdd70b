#pragma once
// Help buttons and menu items of the animator's windows. There is no help
// viewer or help file: asking for help says so through the UI services.
namespace suite {

// Help for a help context of the animator's help file.
void ShowHelpContext(int context);

}  // namespace suite
