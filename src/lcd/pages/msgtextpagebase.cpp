// What the two message-text pages share: the lists, the priority, the name,
// the hints, the keys, and the way the values go in and out of the block.
#include "lcd/pages/msgtextpages.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "blocks/kinds/timers.h"
#include "blocks/msgtextitems.h"
#include "document/docshell.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/msgtextapply.h"
#include "editor/viewbase.h"
#include "lcd/widget.h"
#include "platform/ui/ddx.h"
#include "resources/msgtext_ids.h"

#include <utility>

// Carries a message text's values between the block and the dialog, and runs the lists, hints and
// keys around the LCD grid. FillFromBlock copies the block into members, OnInitDialog and
// FillLists put them on screen, and CopyToBlock sends them back through a record filled by
// PackRecord. Choosing a block fills the item list from the derived page's OfferedItems;
// ChosenItem later turns the list positions back into a block and an item for the insertion. The
// block edited is found by m_nMsgBlock, so FillFromBlock has to run before the rest.
IMPLEMENT_DYNAMIC(CMsgTextPageBase, CParamPage)

BEGIN_MESSAGE_MAP(CMsgTextPageBase, CParamPage)
    ON_WM_SIZE()
    ON_NOTIFY(LVN_BEGINLABELEDITW, IDC_MT_GRID, &CMsgTextPageBase::OnGridNotify)
    ON_NOTIFY(LVN_ENDLABELEDITW, IDC_MT_GRID, &CMsgTextPageBase::OnGridNotify)
    ON_BN_CLICKED(IDC_MT_ACKNOWLEDGE, &CMsgTextPageBase::OnChanged)
    ON_CBN_SELCHANGE(IDC_MT_PRIORITY, &CMsgTextPageBase::OnChanged)
    ON_LBN_SELCHANGE(IDC_MT_BLOCKS, &CMsgTextPageBase::OnBlockSelected)
    ON_LBN_SELCHANGE(IDC_MT_ITEMS, &CMsgTextPageBase::OnItemSelected)
    ON_LBN_SELCHANGE(IDC_MT_OWN_ITEMS, &CMsgTextPageBase::OnOwnItemSelected)
    ON_LBN_DBLCLK(IDC_MT_ITEMS, &CMsgTextPageBase::OnInsert)
    ON_LBN_DBLCLK(IDC_MT_OWN_ITEMS, &CMsgTextPageBase::OnInsert)
    ON_BN_CLICKED(IDC_MT_INSERT, &CMsgTextPageBase::OnInsert)
END_MESSAGE_MAP()

namespace {

CListBox* ListOf(CWnd* page, UINT id) { return dynamic_cast<CListBox*>(page->GetDlgItem(static_cast<int>(id))); }

// The number after the leading "B" of a block list entry, plus 9000.
int NumberOfEntry(const CString& entry) { return Utf16ToInt(entry.Mid(1).GetString()) + 9000; }

} // namespace

CMsgTextPageBase::CMsgTextPageBase(UINT nIDTemplate, int columns) : CParamPage(nIDTemplate), m_nColumns(columns)
{
    for (auto& set : m_strLcdText)
        for (auto& row : set)
            for (CString& cell : row)
                cell.Empty();
}

CMsgTextPageBase::~CMsgTextPageBase() = default;

CBlockMSGTEXT* CMsgTextPageBase::GetMessageBlock() const
{
    // Looked up by number on each call, so no pointer to the block can go stale here. A number
    // held by another kind of block gives null through the cast.
    return m_pDoc ? dynamic_cast<CBlockMSGTEXT*>(m_pDoc->GetBlockByNumber(m_nMsgBlock)) : nullptr;
}

CString CMsgTextPageBase::FaceOf(int item)
{
    static const std::pair<int, const char16_t*> kFaces[] = {
        {12, u"Pre-warning time"}, {13, u"Pre-warning period"}, {19, u"Maintenance..."},
        {30, u"Ax(Amplified) - Ay..."}, {33, u"..."}, {37, u"On..."}, {38, u"Off..."}, {77, u"Time Z"},
    };
    for (const auto& [id, face] : kFaces)
        if (id == item)
            return face;
    return item >= 0 && item < g_ParameterNames.GetSize() ? g_ParameterNames[item] : CString();
}

IBlockView* CMsgTextPageBase::GetGridView() const { return m_pView; }

CString CMsgTextPageBase::GetPageText(int set, int row, int column) const
{
    // Row 0 and column 0 are accepted, since the headers are stored with the texts. The answer
    // comes from the page's copy: typing in the grid shows here only after the grid has been
    // copied into m_strLcdText.
    if (set < 0 || set > 1 || row < 0 || row >= MT_ROWS || column < 0 || column >= MT_COLUMNS)
        return CString();
    return m_strLcdText[set][row][column];
}

// ------------------------------------------------------------------ values in and out

void CMsgTextPageBase::FillFromBlock(CBlockObj* block)
{
    auto* text = dynamic_cast<CBlockMSGTEXT*>(block);
    if (!text)
        return;
    m_strBlockName = block->m_strName;
    // For a message text, Par2Count is the priority and ParOption the acknowledge flag; FillLists
    // reads the other blocks' priorities through the same call.
    m_nPriority = block->Par2Count();
    m_bAcknowledge = block->ParOption();
    m_bProtection = block->m_bRetentive;
    m_nMsgBlock = block->m_nNumber;
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < MT_ROWS; ++r)
            for (int c = 0; c < MT_COLUMNS; ++c)
                m_strLcdText[s][r][c] = text->m_strCells[s][r][c];
}

void CMsgTextPageBase::CopyToBlock(CBlockObj* block)
{
    auto* text = dynamic_cast<CBlockMSGTEXT*>(block);
    if (!text)
        return;
    // The modal OK stores what an Apply would, through the same record.
    ParamRecordSet records;
    records.SetCommon(m_nMsgBlock, block->m_strComment);
    // PackRecord is virtual, so the derived page's version runs; CMessageTexts, for one, reads the
    // grid's texts there before it calls the base.
    PackRecord(records);
    int unused[16] = {};
    StoreMessageTextRecord(*text, records.messageText, m_pView ? m_pView->m_bMsgTextSlotUsed : unused, FALSE);
}

void CMsgTextPageBase::PackRecord(ParamRecordSet& records)
{
    // Only the shared values go in here, no cell text. Priority and the two flags are as the last
    // saving data exchange left them.
    MessageTextParamRecord& rec = records.messageText;
    rec.m_nBlockNumber = m_nMsgBlock;
    rec.m_strBlockName = m_strBlockName;
    rec.m_nPriority = m_nPriority;
    rec.m_bAcknowledge = m_bAcknowledge;
    rec.m_bProtected = m_bProtection;
}

// ------------------------------------------------------------------ the dialog

void CMsgTextPageBase::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MT_ACKNOWLEDGE, m_bAcknowledge);
    DDX_Check(pDX, IDC_MT_PROTECTION, m_bProtection);
    DDX_CBIndex(pDX, IDC_MT_PRIORITY, m_nPriority);
    DDX_BlockName(pDX);
    DDX_Control(pDX, IDC_MT_GRID, m_Grid);
    // The entries are numbers: the member holds the number, not the position.
    if (pDX->m_bSaveAndValidate) {
        // DDX_CBIndex has just stored the list position, which is not the number once some are
        // left out: with 0 and 1 held by other texts, position 0 reads "2" and m_nPriority becomes
        // 2. With nothing selected it stays at -1.
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MT_PRIORITY)); combo && combo->GetCurSel() >= 0) {
            CString entry;
            combo->GetLBText(combo->GetCurSel(), entry);
            m_nPriority = Utf16ToInt(entry.GetString());
        }
    }
}

BOOL CMsgTextPageBase::OnInitDialog()
{
    // The combo holds numbers; the exchange below would take the number for a position.
    const int priority = m_nPriority;
    // With -1 the exchange selects nothing. The real number is put back afterwards for FillLists,
    // which finds the entry by its number.
    m_nPriority = -1;
    CParamPage::OnInitDialog();
    m_nPriority = priority;
    CRect client;
    GetClientRect(&client);
    m_szClient = client.Size();
    return TRUE;
}

void CMsgTextPageBase::FillLists()
{
    auto* priorities = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MT_PRIORITY));
    CListBox* blocks = ListOf(this, IDC_MT_BLOCKS);
    if (priorities)
        priorities->ResetContent();
    if (blocks)
        blocks->ResetContent();
    if (CWnd* insert = GetDlgItem(IDC_MT_INSERT))
        insert->EnableWindow(m_bInsertReady);
    if (!m_pView || !m_pDoc)
        return;
    // Numbers other message texts hold are left out; the block's own is chosen.
    int marks[16];
    // Marks: 0 is free, 1 is held elsewhere, 2 is this block's own. Only 1 keeps a number out of
    // the list. The view's table is copied, so the marking below leaves it unchanged.
    for (int i = 0; i < 16; ++i)
        marks[i] = m_pView->m_bMsgTextSlotUsed[i];
    for (CObject* o : m_pDoc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        const int n = b->Par2Count();
        // The own mark wins in either order: if this block and another both have priority 3,
        // marks[3] ends as 2 whichever comes first, and 3 stays in the list. It also replaces a 1
        // taken from the view's table.
        if (b->m_nType == kMessageTextType && n >= 0 && n < 16)
            marks[n] = b->m_nNumber == m_nMsgBlock ? 2 : (marks[n] == 2 ? 2 : 1);
    }
    if (priorities) {
        for (int n = 0; n < 16; ++n) {
            if (marks[n] == 1)
                continue;
            // The returned index is needed because it can differ from n: with 0 and 1 left out,
            // number 2 sits at index 0.
            const int index = priorities->AddString(CString::Formatted(u"%d", n));
            if (n == m_nPriority)
                priorities->SetCurSel(index);
        }
    }
    BuildParameterNames();
    if (blocks) {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            // The entry's text is the only link back to the block: 9012 is listed as "B0012"
            // followed by the title, and OnBlockSelected gets 9012 back through NumberOfEntry. A
            // change to this format has to be made there too.
            if (OffersBlock(b))
                blocks->AddString(CString::Formatted(u"B%04d%s", b->m_nNumber - 9000,
                                                     GetDocumentShell().GetBlockTitle(b->m_nType).GetString()));
        }
    }
    if (CListBox* own = ListOf(this, IDC_MT_OWN_ITEMS)) {
        own->ResetContent();
        for (int i = 0; i < 4 && i < g_ParameterNames.GetSize(); ++i)
            own->AddString(g_ParameterNames[i]);
    }
}

void CMsgTextPageBase::AddHints(std::initializer_list<UINT> ids)
{
    static const std::pair<UINT, const char16_t*> kHints[] = {
        {IDC_MT_PRIORITY, u"Higher value is Higher Priority"},
        {IDC_MT_ACKNOWLEDGE, u"When enabled,the user must acknowledge message"},
        {IDC_MT_ITEMS, u"Insert with double-click"},
        {IDC_MT_OWN_ITEMS, u"Insert with double-click"},
        {IDC_MT_INSERT, u"Inserts the selected parameter into the message"},
        {IDC_MT_SPECIAL, u"Insert special characters"},
        {IDC_MT_BAR, u"Insert a bar graph into the message"},
        {IDC_MT_AI, u"Insert an AI filter into the message"},
        {IDC_MT_IOSTATUS, u"Insert an I/O status name into the message"},
        {IDC_MT_SCALETIME, u"Insert a scale time into the message"},
        {IDC_MT_AM, u"Insert an AM filter into the message"},
        {IDC_MT_SCOPE, u"Insert a Scope into the message"},
        {IDC_MT_POINTER, u"Insert a Pointer into the message"},
        {IDC_MT_GRAPH, u"Insert a Graph into the message"},
        {IDC_MT_RAM, u"Insert an RAM filter into the message"},
    };
    if (!m_TipWnd.GetSafeHwnd() && !m_TipWnd.Create(this))
        return;
    for (UINT id : ids)
        for (const auto& [control, text] : kHints)
            if (control == id)
                if (CWnd* w = GetDlgItem(static_cast<int>(id)))
                    m_TipWnd.AddTool(w, text);
}

BOOL CMsgTextPageBase::PreTranslateMessage(MSG* pMsg)
{
    if (m_TipWnd.GetSafeHwnd())
        m_TipWnd.RelayEvent(pMsg);
    // Enter moves on to the next control instead of closing the sheet.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        pMsg->wParam = VK_TAB;
    return CParamPage::PreTranslateMessage(pMsg);
}

void CMsgTextPageBase::OnSize(UINT nType, int cx, int cy)
{
    CParamPage::OnSize(nType, cx, cy);
    // A minimized window reports a size of 0 by 0. Leaving m_szClient alone keeps the last real
    // size, so the restored size is measured against that.
    if (cx < 2 || cy < 2)
        return;
    if (m_szClient.cx < 0 || !m_Grid.GetSafeHwnd()) {
        m_szClient = CSize(cx, cy);
        return;
    }
    // The grid takes the change of size; every other control follows the right edge.
    const int dx = cx - m_szClient.cx, dy = cy - m_szClient.cy;
    // Going from 400 by 300 to 440 by 310 gives dx 40 and dy 10: the grid normally grows 40 wider
    // and 10 taller in place, while a button moves 40 to the right and keeps its size.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        if (child == &m_Grid || child->GetSafeHwnd() == m_Grid.GetSafeHwnd()) {
            // A grid side of 20 pixels or less is not resized while it would shrink or stay the
            // same, or while the grid starts less than 7 pixels from that edge; the whole grid is
            // shifted instead. With height 18 and dy -5 it moves up by 5 and stays 18 high.
            const BOOL moves = (r.Height() <= 20 && (r.top < 7 || dy <= 0)) || (r.Width() <= 20 && (r.left < 7 || dx <= 0));
            if (moves)
                r.OffsetRect(dx, dy);
            else
                r = CRect(r.left, r.top, r.right + dx, r.bottom + dy);
        } else if (child->GetDlgCtrlID() == static_cast<int>(IDC_MT_SIZE_GRIP)) {
            r.OffsetRect(dx, dy);
        } else {
            r.OffsetRect(dx, 0);
        }
        // No repaint for each control; the Invalidate at the end draws the page once.
        child->MoveWindow(r.left, r.top, r.Width(), r.Height(), FALSE);
    }
    m_szClient = CSize(cx, cy);
    if (CWnd* grip = GetDlgItem(IDC_MT_SIZE_GRIP))
        grip->ShowWindow(nType == SIZE_MAXIMIZED ? SW_HIDE : SW_SHOW);
    Invalidate();
}

// ------------------------------------------------------------------ lists

void CMsgTextPageBase::OnBlockSelected()
{
    CListBox* blocks = ListOf(this, IDC_MT_BLOCKS);
    if (!blocks || !m_pView || !m_pDoc)
        return;
    const int sel = blocks->GetCurSel();
    if (sel < 0 || sel == m_nBlockListSel)
        return;
    CString entry;
    blocks->GetText(sel, entry);
    m_bInsertReady = 0;
    if (CWnd* insert = GetDlgItem(IDC_MT_INSERT))
        insert->EnableWindow(FALSE);
    CListBox* items = ListOf(this, IDC_MT_ITEMS);
    if (items)
        items->ResetContent();
    m_nBlockListSel = sel;
    m_pItemBlock = m_pDoc->GetBlockByNumber(NumberOfEntry(entry));
    if (!m_pItemBlock || !items)
        return;
    // An id without a name still adds an entry, an empty one, so that list positions keep matching
    // those in OfferedItems, by which ChosenItem finds the item.
    for (int id : OfferedItems(m_pItemBlock))
        items->AddString(id >= 0 && id < g_ParameterNames.GetSize() ? g_ParameterNames[id] : CString());
}

void CMsgTextPageBase::OnItemSelected()
{
    m_bInsertReady = 1;
    if (CWnd* insert = GetDlgItem(IDC_MT_INSERT))
        insert->EnableWindow(TRUE);
    // At most one of the two lists keeps a selection. ChosenItem looks at the own items first, so
    // a selection left there would win over this choice. SetCurSel sends no LBN_SELCHANGE, so the
    // two handlers don't set each other off.
    if (CListBox* own = ListOf(this, IDC_MT_OWN_ITEMS))
        own->SetCurSel(-1);
}

void CMsgTextPageBase::OnOwnItemSelected()
{
    m_bInsertReady = 1;
    if (CWnd* insert = GetDlgItem(IDC_MT_INSERT))
        insert->EnableWindow(TRUE);
    if (CListBox* items = ListOf(this, IDC_MT_ITEMS))
        items->SetCurSel(-1);
}

BOOL CMsgTextPageBase::ChosenItem(CBlockObj** block, int* item, int* position)
{
    CListBox* own = ListOf(this, IDC_MT_OWN_ITEMS);
    CListBox* items = ListOf(this, IDC_MT_ITEMS);
    if (own && own->GetCurSel() >= 0) {
        const int p = own->GetCurSel();
        const int* row = FindMsgTextItemRow(kMessageTextType);
        if (!row || p >= 12)
            return FALSE;
        *block = GetMessageBlock();
        *item = row[MTI_ITEMS + p];
        *position = p;
        // The outputs are already set when a negative item makes the answer FALSE, so callers must
        // go by the return value. Even with TRUE the block is null if GetMessageBlock found none.
        return *item >= 0;
    }
    if (items && items->GetCurSel() >= 0 && m_pItemBlock) {
        const int p = items->GetCurSel();
        // Asked for again, not stored: the order has to be the same as when OnBlockSelected filled
        // the list.
        const std::vector<int> offered = OfferedItems(m_pItemBlock);
        if (p >= static_cast<int>(offered.size()))
            return FALSE;
        *block = m_pItemBlock;
        *item = offered[static_cast<size_t>(p)];
        *position = p;
        return TRUE;
    }
    return FALSE;
}

// ------------------------------------------------------------------ the grid

CCellID CMsgTextPageBase::GetCursorCell()
{
    const CCellID focus = m_Grid.GetFocusCell();
    return m_Grid.IsValid(focus) ? focus : m_Grid.m_LeftClickDownCell;
}

void CMsgTextPageBase::RefusePlacement()
{
    AfxMessageBox(CString::Formatted(u"Can't insert the selected Object at this position B%04d [Message Texts]",
                                     m_nMsgBlock - 9000),
                  MB_ICONWARNING);
}

BOOL CMsgTextPageBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A null pHandlerInfo means the command is to be carried out, not just looked up. The grid
    // then gets it first, and the page's handlers see only what the grid turns down.
    if (!pHandlerInfo && m_Grid.RouteEditCommand(nID, nCode, pExtra))
        return TRUE;
    return CParamPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMsgTextPageBase::OnGridNotify(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CMsgTextPageBase::DropUnplacedWidgets()
{
    for (auto& line : m_Grid.m_LineWidgets) {
        for (POSITION pos = line.GetHeadPosition(); pos;) {
            // GetNext moves pos on before the node is removed, so the walk continues from a valid
            // position.
            const POSITION at = pos;
            CWidget* w = line.GetNext(pos);
            if (w->m_nRow <= 0 || w->m_nCol <= 0) {
                // The current-widget pointer must not outlive the widget deleted next.
                if (m_Grid.m_pCurWidget == w)
                    m_Grid.m_pCurWidget = nullptr;
                delete w;
                line.RemoveAt(at);
            }
        }
    }
}

BOOL CMsgTextPageBase::RequireValueBlock()
{
    if (!m_pDoc)
        return FALSE;
    // One block with bit 0x10 set is enough. The box appears only after the whole list has been
    // searched; without a document the answer is FALSE and no box is shown.
    for (CObject* o : m_pDoc->m_blockList)
        if (static_cast<CBlockObj*>(o)->m_byFlags & 0x10)
            return TRUE;
    AfxMessageBox(u"No block contains actual value in the circuit program", MB_ICONSTOP);
    return FALSE;
}
