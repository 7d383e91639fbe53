// The bounded string stack of the Mathematic instruction's formula: the
// infix-to-postfix conversion and the postfix evaluation share it. A full or
// empty stack is reported in a message box and the step goes on.
#pragma once

#include "platform/afx.h"

class CStack {
public:
    CStack();
    ~CStack();
    CStack(const CStack&) = delete;
    CStack& operator=(const CStack&) = delete;

    BOOL IsEmpty() const { return m_nTop == -1; }
    BOOL IsFull() const { return m_nTop == m_nCapacity - 1; }
    void Push(const CString& s);
    void Drop();
    void Top(CString* out) const;
    void Pop(CString* out);

private:
    int m_nTop = -1;
    int m_nCapacity = 20;
    CStringArray m_items;
};

// A formula text read as an integer the way atol reads it: leading blanks,
// a sign, digits up to the first other character; nothing is 0. A number
// beyond 32 bits saturates.
int ReadFormulaNumber(const CString& text);
