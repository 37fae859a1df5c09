// The combo box's notifications of the player's choices: typing in the
// field (CBN_EDITUPDATE, CBN_EDITCHANGE), opening the list (CBN_DROPDOWN),
// choosing from it (CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE) or closing it
// without a choice (CBN_SELENDCANCEL, CBN_CLOSEUP).
#include "controls/ComboBoxModel.h"

#include "controls/widgets/CtlCommon.h"

namespace platform::cb {

void ComboBoxModel::FieldEdited()
{
    HWND hwnd = Hwnd();
    ctl::SyncRecordText(hwnd, WindowText());
    ctl::Notify(hwnd, CBN_EDITUPDATE);
    ctl::Notify(hwnd, CBN_EDITCHANGE);
}

void ComboBoxModel::UserPicked()
{
    if (m_quiet)
        return;
    HWND hwnd = Hwnd();
    Sync();
    if (m_closing) {
        m_closing = false;
        ctl::Notify(hwnd, CBN_SELENDOK);
        ctl::Notify(hwnd, CBN_CLOSEUP);
    }
    ctl::Notify(hwnd, CBN_SELCHANGE);
}

void ComboBoxModel::DroppingDown()
{
    ctl::Notify(Hwnd(), CBN_DROPDOWN);
    m_dropped = true;
}

bool ComboBoxModel::ClosedUp()
{
    if (!m_dropped)
        return false;
    m_dropped = false;
    // With a choice, the widget's activation follows at once and reports
    // it; without one, the close is a cancel.
    m_closing = true;
    return true;
}

void ComboBoxModel::CancelUnlessPicked()
{
    if (!m_closing)
        return;
    m_closing = false;
    HWND hwnd = Hwnd();
    ctl::Notify(hwnd, CBN_SELENDCANCEL);
    ctl::Notify(hwnd, CBN_CLOSEUP);
}

}  // namespace platform::cb
