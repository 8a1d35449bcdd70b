/*
 * Keeps one shared list of receiver pointers, which it does not own, and passes messages along it;
 * null and duplicate entries are refused on adding.
 */
#include "terrain/editor/EditorMessages.h"

#include <algorithm>

namespace suite {

namespace {
std::vector<TMessageReceiver*>& List() {
    static std::vector<TMessageReceiver*> forms;
    return forms;
}
}  // namespace

void TFormList::Add(TMessageReceiver* form) {
    if (form && std::find(List().begin(), List().end(), form) == List().end()) List().push_back(form);
}

void TFormList::Remove(TMessageReceiver* form) { std::erase(List(), form); }

std::vector<TMessageReceiver*> TFormList::Forms() { return List(); }

void Broadcast(const TMessage& message) {
    // Handlers may change the live list, which would upset a loop over it; a form added meanwhile
    // waits for the next message.
    const std::vector<TMessageReceiver*> forms = List();
    for (TMessageReceiver* form : forms) {
        // A receiver may close a form while handling the message.
        if (std::find(List().begin(), List().end(), form) == List().end()) continue;
        TMessage copy = message;
        form->Dispatch(copy);
    }
}

}  // namespace suite
