// CStringArray: a growable array of CString with MFC's index-based surface.
// Indexes are INT_PTR as in MFC. Reads outside the array give an empty
// string and writes outside it are ignored (SetAtGrow and InsertAt grow it),
// where MFC would assert and touch memory outside the array.
#pragma once

#include <vector>

#include "mfc/CString.h"

class CStringArray {
public:
    CStringArray() = default;
    CStringArray(const CStringArray &) = default;
    CStringArray &operator=(const CStringArray &) = default;
    virtual ~CStringArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1);
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const CString &GetAt(INT_PTR index) const;
    void SetAt(INT_PTR index, const char *text);
    void SetAt(INT_PTR index, const CString &text);
    CString &ElementAt(INT_PTR index);
    const CString *GetData() const { return m_items.data(); }
    CString *GetData() { return m_items.data(); }
    void SetAtGrow(INT_PTR index, const char *text);
    void SetAtGrow(INT_PTR index, const CString &text);

    INT_PTR Add(const char *text);
    INT_PTR Add(const CString &text);
    INT_PTR Append(const CStringArray &other);
    void Copy(const CStringArray &other);

    void InsertAt(INT_PTR index, const char *text, INT_PTR count = 1);
    void InsertAt(INT_PTR index, const CString &text, INT_PTR count = 1);
    void InsertAt(INT_PTR startIndex, const CStringArray *other);
    void RemoveAt(INT_PTR index, INT_PTR count = 1);

    const CString &operator[](INT_PTR index) const { return GetAt(index); }
    CString &operator[](INT_PTR index) { return ElementAt(index); }

private:
    std::vector<CString> m_items;
};
