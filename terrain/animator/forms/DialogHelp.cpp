/*
 * Passes help requests from the animator's windows to the UI services.
 */
#include "terrain/animator/forms/DialogHelp.h"

#include "platform/ui/UiServices.h"

namespace suite {

void ShowHelpContext(int context) { Ui().ShowHelp(context); }

}  // namespace suite
