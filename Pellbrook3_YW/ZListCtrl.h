// CZListCtrl and CZListCtrl1: report lists that take their columns from a
// one-line column layout ("name,width;name,width;..."). CZListCtrl is the
// base of the user list (its own row colours through custom draw);
// CZListCtrl1 is the plain full-row list of the chat action picker, with a
// row adder.
#pragma once

#include <initializer_list>
#include <vector>

#include "ZHeaderCtrl.h"
#include "mfc/CString.h"
#include "mfc/ListCtrl.h"

class CZListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CZListCtrl)
public:
    CZListCtrl();
    ~CZListCtrl() override;

    // Inserts one column per "name,width" entry, numbered from 0; false when
    // a column cannot be inserted. A text without a comma inserts none.
    bool InsertColumns(CString layout);

    int m_nColumnCount = 0;
    CZHeaderCtrl m_HeaderCtrl;

protected:
    // A custom-draw notice of a list that colours its cells: the list is
    // asked for each cell's stage, and a cell's record is returned at that
    // stage; null at every other one. `*pResult` is set for either.
    static NMLVCUSTOMDRAW *CellToDraw(NMHDR *pNMHDR, LRESULT *pResult);

    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnHeaderItemClick(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnCustomDraw(NMHDR *pNMHDR, LRESULT *pResult);
    DECLARE_MESSAGE_MAP()
};

class CZListCtrl1 : public CListCtrl {
    DECLARE_DYNAMIC(CZListCtrl1)
public:
    CZListCtrl1();
    ~CZListCtrl1() override;

    bool InsertColumns(CString layout);

    // Appends a row: texts[0] in column 0 and one text per further column;
    // missing texts leave their columns empty, extra ones are not shown.
    // Returns the row's index.
    int AddItem(const std::vector<CString> &texts);
    int AddItem(std::initializer_list<CString> texts);

    int m_nColumnCount = 0;
    CZHeaderCtrl m_HeaderCtrl;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnHeaderItemClick(NMHDR *pNMHDR, LRESULT *pResult);
    DECLARE_MESSAGE_MAP()
};

// The column layout's parser, shared by both lists: inserts the
// columns into `list` and counts them in `count`.
bool InsertLayoutColumns(CListCtrl &list, const CString &layout, int &count);
