// The two comment pages: the "Comment" tab of every block property sheet
// (and of the program Properties), and the page of a comment placed on the
// diagram with its font, colour and measured size, in its own sheet.
#pragma once

#include "platform/ui/propsheet.h"

class CComment : public CPropertyPage {
    DECLARE_DYNAMIC(CComment)
public:
    CComment();

    // The window rectangle of the sheet's parameter page (screen); empty when there is none.
    CRect m_rcParamPage;
    // The text, lines separated by "\r\n".
    CString m_strComment;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnTextChanged();
    DECLARE_MESSAGE_MAP()
};

class CInsComments : public CPropertyPage {
    DECLARE_DYNAMIC(CInsComments)
public:
    CInsComments();

    CString m_strComment;
    LOGFONT m_lfFont{};
    COLORREF m_crColor = 0;
    // What the font dialog chose; taken over on OK.
    LOGFONT m_lfEdit{};
    COLORREF m_crEdit = 0;
    // Measured on OK: the widest line (never narrower than "Comment"), lines x line height.
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    int m_nLineCount = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnFont();
    DECLARE_MESSAGE_MAP()
};

class CInsCommentsPropSh : public CPropertySheet {
    DECLARE_DYNAMIC(CInsCommentsPropSh)
public:
    CInsCommentsPropSh(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    CInsComments m_page;

    BOOL OnInitDialog() override;

protected:
    void OnHelp() {}
    DECLARE_MESSAGE_MAP()
};

// The size of a comment text in a font: line height from the whole text in
// one piece, width of the widest "\r\n" line but at least that of "Comment".
struct CommentExtent {
    int width = 0;
    int height = 0;
};
CommentExtent MeasureCommentExtent(CDC* dc, const CString& text, int lineCount);
