/*
 * Keeps a growable list of CString values in the vector m_items and tolerates bad indexes instead
 * of failing. Out-of-range reads give an empty string and out-of-range writes are dropped, while
 * SetAtGrow and InsertAt fill a gap past the end with empty strings. The overloads taking const
 * char * build a CString first, so null becomes an empty string. References to elements do not
 * survive an operation that reallocates the vector.
 */
#include "mfc/CStringArray.h"

#include <algorithm>

namespace {
const CString &EmptyString()
{
    // Static, because callers receive a reference that must stay valid after the call.
    static const CString empty;
    return empty;
}
}  // namespace

void CStringArray::SetSize(INT_PTR newSize, INT_PTR /*growBy*/)
{
    // Shrinking destroys the elements at the end, a negative size empties the array, and the
    // growth hint has no effect.
    m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(newSize, 0)));
}

const CString &CStringArray::GetAt(INT_PTR index) const
{
    if (index < 0 || index >= GetSize())
        return EmptyString();
    return m_items[static_cast<std::size_t>(index)];
}

void CStringArray::SetAt(INT_PTR index, const char *text) { SetAt(index, CString(text)); }

void CStringArray::SetAt(INT_PTR index, const CString &text)
{
    if (index >= 0 && index < GetSize())
        m_items[static_cast<std::size_t>(index)] = text;
}

CString &CStringArray::ElementAt(INT_PTR index)
{
    if (index < 0 || index >= GetSize()) {
        // Out of range: hand out a scratch string so a stray write lands
        // nowhere that matters.
        thread_local CString scratch;
        // Emptied on each such call so that an earlier stray write is not read back. Two
        // out-of-range references taken on one thread are the same object.
        scratch.Empty();
        return scratch;
    }
    return m_items[static_cast<std::size_t>(index)];
}

void CStringArray::SetAtGrow(INT_PTR index, const char *text) { SetAtGrow(index, CString(text)); }

void CStringArray::SetAtGrow(INT_PTR index, const CString &text)
{
    if (index < 0)
        return;
    if (index >= GetSize())
        m_items.resize(static_cast<std::size_t>(index) + 1);
    m_items[static_cast<std::size_t>(index)] = text;
}

INT_PTR CStringArray::Add(const char *text) { return Add(CString(text)); }

INT_PTR CStringArray::Add(const CString &text)
{
    m_items.push_back(text);
    return GetSize() - 1;
}

INT_PTR CStringArray::Append(const CStringArray &other)
{
    const INT_PTR old = GetSize();
    if (&other == this) {
        // A vector may not insert a range of its own elements, since growing invalidates the
        // source iterators.
        const std::vector<CString> copy(other.m_items);
        m_items.insert(m_items.end(), copy.begin(), copy.end());
    } else {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    }
    return old;
}

void CStringArray::Copy(const CStringArray &other)
{
    if (&other != this)
        m_items = other.m_items;
}

void CStringArray::InsertAt(INT_PTR index, const char *text, INT_PTR count) { InsertAt(index, CString(text), count); }

void CStringArray::InsertAt(INT_PTR index, const CString &text, INT_PTR count)
{
    if (index < 0 || count <= 0)
        return;
    // Inserting past the end grows the array first, as MFC does.
    if (index > GetSize())
        m_items.resize(static_cast<std::size_t>(index));
    const CString copy(text);  // text may be an element of this array
    m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), copy);
}

void CStringArray::InsertAt(INT_PTR startIndex, const CStringArray *other)
{
    if (other == nullptr || startIndex < 0)
        return;
    // Copied before the resize, so when other is this array the inserted items are its original
    // ones, without the filler.
    const std::vector<CString> copy(other->m_items);
    if (startIndex > GetSize())
        m_items.resize(static_cast<std::size_t>(startIndex));
    m_items.insert(m_items.begin() + startIndex, copy.begin(), copy.end());
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count)
{
    if (index < 0 || count <= 0 || index >= GetSize())
        return;
    // An oversized count removes up to the end; subtracting here avoids overflow in index + count.
    count = std::min(count, GetSize() - index);
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}
