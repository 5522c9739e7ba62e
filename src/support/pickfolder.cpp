/*
 * Hands the folder question to the current dialog responder, or, when none is set, to the tree
 * picker.
 */
#include "support/dialogs.h"

namespace tabulari {

bool PickFolder(const Text& caption, const Text& text, Text& folder)
{
    if (DialogResponder* responder = CurrentDialogResponder()) {
        return responder->PickFolder(caption, text, folder);
    }
    Text path;
    const bool chosen = PickFromTree(caption, text, kTreeFolders, folder, path);
    folder = path;
    return chosen;
}

}  // namespace tabulari
