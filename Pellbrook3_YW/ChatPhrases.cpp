/*
 * Feeds a chat input from two sources: PhraseFile finds a file name in the game's configuration
 * table and Load turns that file's first column into list entries, while PickAction runs a modal
 * dialog and returns text.
 */
#include "ChatPhrases.h"

#include "DlgChatAction.h"
#include "DlgSetupChat.h"
#include "GameCreator.h"
#include "GameModuleFile.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "mfc/ComboBox.h"

namespace ChatPhrases {

CString PhraseFile(GameCreator *creator)
{
    if (!creator)
        return CString();
    ZExcelTable config;
    if (config.Open(creator->m_param.config) != 0)
        return CString();
    const int row = config.Find_Y(0, "chatScript");
    if (row < 0)
        return CString();
    // A game's phrases live in its folder under the program folder.
    const char *file = config.GetData(1, row);
    // Load opens the name it is given without a check of its own, so this test has to come before
    // the name is returned.
    if (!GameModuleFile::IsSafeRelativePath(file ? file : "")) {
        Debug("ChatPhrases: phrase file %s is no file under the program folder", file ? file : "");
        return CString();
    }
    return CString(file);
}

void Load(CComboBox &input, const CString &file)
{
    if (!input.m_hWnd)
        return;
    // Emptied before the file is looked at, so an empty name or a failed Open leaves no phrases of
    // an earlier game in the list.
    input.ResetContent();
    if (file.IsEmpty())
        return;
    ZExcelTable phrases;
    if (phrases.Open(file) != 0)
        return;
    for (int row = 0; row < phrases.GetRowNums(); ++row) {
        const char *phrase = phrases.GetData(0, row);
        if (CDlgSetupChat::IsPhrase(phrase ? phrase : ""))
            input.AddString(phrase);
    }
}

CString PickAction(CWnd *parent, const char *myNick)
{
    CDlgChatAction dlg(parent);
    if (dlg.DoModal() != IDOK)
        return CString();
    CString text = dlg.GetActionWord();
    // Lines come in groups of three: 1, 4 and 7 get the nick, 0, 2 and 3 do not.
    if (!text.IsEmpty() && dlg.GetSelectLine() % 3 == 1 && myNick) {
        text += " ";
        text += myNick;
    }
    return text;
}

}  // namespace ChatPhrases
