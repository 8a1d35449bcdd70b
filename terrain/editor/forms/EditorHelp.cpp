/*
 * Answers a help request with a message that names the topic number.
 */
#include "terrain/editor/forms/EditorHelp.h"

#include <string>

#include "platform/ui/UiServices.h"

namespace suite {

void ShowEditorHelp(int context) {
    Ui().ShowMessage("Help is not installed (topic " + std::to_string(context) + ").", "Tolvan");
}

}  // namespace suite
