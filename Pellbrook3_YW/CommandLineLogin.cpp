/*
 * Reads entries straight from the host's array, each index checked first; they stay readable after
 * Disable, which clears just the switch.
 */
#include "CommandLineLogin.h"

bool CommandLineLogin::Enable(CStringArray *list)
{
    if (!list || list->GetSize() < 2)
        return false;
    args = list;
    enabled = true;
    return true;
}

bool CommandLineLogin::HasServerName() const { return args && args->GetSize() >= 3; }

CString CommandLineLogin::GetEntry(int i) const
{
    if (!args || i < 0 || i >= args->GetSize())
        return CString();
    return args->GetAt(i);
}
