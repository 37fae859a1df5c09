// The combo box's items and selection, kept in step with the widget's
// shown list: the widget selects the first item of a list on its own and
// may change the field while items come and go; the control does neither.
#include "controls/ComboBoxModel.h"

#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"

namespace platform::cb {

DWORD ComboBoxModel::Style() const { return ctl::StyleOf(Hwnd()); }

std::string ComboBoxModel::WindowText() const
{
    if (Editable())
        return ToGbk(FieldText());
    const int i = CurrentIndex();
    return Valid(i) ? m_items[static_cast<size_t>(i)].text : std::string();
}

void ComboBoxModel::Sync() { ctl::SyncRecordText(Hwnd(), WindowText()); }

int ComboBoxModel::InsertAt(int index, Item item)
{
    if (index < 0 || index > Count())
        index = Count();
    const QString shown = FromGbk(item.text);
    m_items.insert(m_items.begin() + index, std::move(item));
    ++m_quiet;
    const QString edit = Editable() ? FieldText() : QString();
    const int prev = CurrentIndex();
    InsertShown(index, shown);
    // Qt selects the first item of a list on its own; the control does not.
    const int keep = prev < 0 ? -1 : (prev >= index ? prev + 1 : prev);
    if (CurrentIndex() != keep)
        SetCurrentIndex(keep);
    if (Editable() && FieldText() != edit)
        SetFieldText(edit);
    --m_quiet;
    return index;
}

int ComboBoxModel::DeleteAt(int index)
{
    m_items.erase(m_items.begin() + index);
    ++m_quiet;
    const QString edit = Editable() ? FieldText() : QString();
    const int prev = CurrentIndex();
    RemoveShown(index);
    // Deleting the selected item leaves no selection; others keep theirs.
    const int keep = prev == index ? -1 : (prev > index ? prev - 1 : prev);
    if (CurrentIndex() != keep)
        SetCurrentIndex(keep);
    if (Editable())
        SetFieldText(edit);
    --m_quiet;
    Sync();
    return Count();
}

void ComboBoxModel::Reset()
{
    m_items.clear();
    ++m_quiet;
    ClearShown();
    if (Editable())
        ClearField();
    --m_quiet;
    Sync();
}

int ComboBoxModel::SortedPosition(const std::string &text) const { return ctl::SortedPosition(m_items, text); }

int ComboBoxModel::Find(int startAfter, const std::string &text, bool exact) const
{
    return ctl::FindItem(m_items, startAfter, text, exact);
}

void ComboBoxModel::Select(int i)
{
    ++m_quiet;
    SetCurrentIndex(Valid(i) ? i : -1);
    if (!Valid(i) && Editable())
        ClearField();
    --m_quiet;
    Sync();
}

}  // namespace platform::cb
