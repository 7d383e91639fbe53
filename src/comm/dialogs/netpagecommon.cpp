/*
 * Reads and sets a page's controls by ID and finds the active view's edit mode. A control the page
 * lacks is skipped, or read as 0 or FALSE, so pages with different controls can share these calls.
 * No state is kept between them.
 */
#include "comm/dialogs/netpagecommon.h"

#include "app/appglobals.h"
#include "app/diagramhooks.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/view.h"

int ActiveViewEditMode()
{
    // Each step may yield null, and a dynamic_cast of null is null again, so a gap anywhere ends
    // in 0.
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    CView* view = frame ? frame->GetActiveView() : nullptr;
    const auto* state = dynamic_cast<const IDiagramViewState*>(view);
    return state ? state->GetEditMode() : 0;
}

BOOL IsRunMode(int editMode) { return editMode == EDIT_MODE_SIMULATION || editMode == EDIT_MODE_ONLINE_TEST; }

int EditNumber(CWnd* page, UINT id)
{
    CWnd* edit = page->GetDlgItem(static_cast<int>(id));
    if (!edit)
        return 0;
    CString text;
    edit->GetWindowText(text);
    long long value = 0;
    // "12a7" gives 12 and "-5" gives 0. The limit applies after each digit, so value * 10 + 9
    // stays below a thousand million however long the text is.
    for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - u'0'), 99999999);
    return static_cast<int>(value);
}

void SetEditNumber(CWnd* page, UINT id, int value)
{
    if (CWnd* edit = page->GetDlgItem(static_cast<int>(id)))
        edit->SetWindowText(CString::Formatted(u"%d", value));
}

BOOL IsPlainCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

BOOL CutEditText(CWnd* page, UINT id, BOOL (*allowed)(char16_t))
{
    CWnd* edit = page->GetDlgItem(static_cast<int>(id));
    if (!edit)
        return FALSE;
    CString text;
    edit->GetWindowText(text);
    int cut = 0;
    while (cut < text.GetLength() && allowed(text[cut]))
        ++cut;
    // With IsPlainCharacter "ab-c" is cut to "ab", losing the valid "c" too. Text that passes is
    // not written back, which leaves the caret where it was.
    if (cut == text.GetLength())
        return FALSE;
    edit->SetWindowText(text.Left(cut));
    return TRUE;
}

void TranslatePageTexts(CWnd* page, std::initializer_list<UINT> ids)
{
    if (g_nLanguage != 1)
        return;
    for (UINT id : ids)
        if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) {
            CString text;
            // The control's present text is handed on as the fallback.
            w->GetWindowText(text);
            w->SetWindowText(ChineseTextOr(static_cast<WORD>(id), text));
        }
}

void ShowControls(CWnd* page, std::initializer_list<UINT> ids, BOOL show)
{
    for (UINT id : ids)
        if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableControls(CWnd* page, std::initializer_list<UINT> ids, BOOL enable)
{
    for (UINT id : ids)
        if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(enable);
}
