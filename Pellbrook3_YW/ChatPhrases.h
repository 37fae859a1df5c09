// ChatPhrases: what the classic chat windows put into their input besides
// the player's typing: the game's quick phrases (the phrase file named by
// the row "chatScript" of the game's configuration table) and the command of
// an action chosen in the action picker.
#pragma once

#include "mfc/CString.h"

class CComboBox;
class CWnd;
class GameCreator;

namespace ChatPhrases {

// The game's phrase file; empty when the configuration names none.
CString PhraseFile(GameCreator *creator);
// Empties the input's list and fills it with the phrases of `file`, in
// order; rows that are no phrase are skipped.
void Load(CComboBox &input, const CString &file);
// Runs the action picker over `parent`; after OK the chosen command, followed
// by a space and `myNick` when the chosen line is an action's template for
// oneself. Empty when nothing was chosen.
CString PickAction(CWnd *parent, const char *myNick);

}  // namespace ChatPhrases
