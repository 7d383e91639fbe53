/*
 * Holds the cells, settings and widgets of a message text, and steps its output in simulation. An
 * edge on the enable pin raises Q and restarts the scopes; afterwards Q follows the pin unless
 * m_bHeld, which is set outside this code, keeps it as it is. Loading and copying share one older
 * layout, the first 13 columns of set 1, but choose it differently: loading by the stored schema,
 * copying by the series of the active document. The block owns its widgets, so a copy clones them,
 * and Serialize leaves them out.
 */
#include "blocks/kinds/msgtext.h"

#include "blocks/blockfactory.h"
#include "blocks/simclock.h"

IMPLEMENT_SERIAL(CBlockMSGTEXT, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockMSGTEXT);

namespace {
constexpr int PIN_ENABLE = 0;
// Blocks of the older series keep only the first half of each line of set 1.
constexpr int LEGACY_COLUMNS = 13;

// Without a document the answer is FALSE, so the block is treated as one of the newer series.
BOOL IsOlderSeries(IBlockDocument* doc) { return doc && doc->GetSeriesByte() <= 0x50; }
} // namespace

CBlockMSGTEXT::CBlockMSGTEXT()
{
    m_byFlags = 0x04;
    SetCellDefaults();
}

CBlockMSGTEXT::CBlockMSGTEXT(int type) : CBlockObj(type, 3)
{
    SetSourceMarkers(1, {55, 55, 53});
    m_wDeviceSize = 8;
    m_nKindWord = 4;
    m_byFlags = 0x04;
    ParOption() = 0;
    Par2Count() = -1; // no priority chosen yet
    SetCellDefaults();

    IBlockDocument* doc = GetActiveBlockDocument();
    if (IsOlderSeries(doc)) {
        m_nSettings[MSGSET_CURRENT_SET] = 0;
        m_nSettings[MSGSET_SET1_ENABLED] = 1;
        m_nSettings[MSGSET_SET2_ENABLED] = 0;
    } else {
        // Exactly the chosen set is enabled: set 1 gives the settings 1, 0, 1 and set 0 gives 0,
        // 1, 0. Without a document set 0 is taken.
        const int set = doc ? doc->GetDefaultCharacterSet() : 0;
        m_nSettings[MSGSET_CURRENT_SET] = set;
        m_nSettings[MSGSET_SET1_ENABLED] = set == 0;
        m_nSettings[MSGSET_SET2_ENABLED] = set == 1;
    }
}

CBlockMSGTEXT::~CBlockMSGTEXT()
{
    // CObArray frees only its pointers, so the widgets must be deleted first.
    for (CObArray& line : m_widgets) {
        for (CObject* w : line)
            delete w;
        line.RemoveAll();
    }
}

void CBlockMSGTEXT::SetCellDefaults()
{
    // Cells that a load does not fill keep these defaults, such as columns 13 to 24 and the whole
    // of set 2 in a schema 0 record.
    for (auto& set : m_strCells)
        for (int r = 0; r < MSGTEXT_ROWS; ++r)
            for (int c = 0; c < MSGTEXT_COLUMNS; ++c)
                set[r][c] = (r == 0 || c == 0) ? CString(u"W") : CString();
}

// An index outside 0 to 7 yields list 0, so the caller gets a valid reference but works on the
// first line of set 1.
CObArray& CBlockMSGTEXT::GetWidgetVector(int index) { return m_widgets[index < 0 || index > 7 ? 0 : index]; }

void CBlockMSGTEXT::Serialize(CArchive& ar)
{
    CBlockObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The two sets alternate cell by cell: 5 x 25 x 2 = 250 strings, then the 14 settings. The
        // load below must keep this order.
        for (int r = 0; r < MSGTEXT_ROWS; ++r)
            for (int c = 0; c < MSGTEXT_COLUMNS; ++c)
                ar << m_strCells[0][r][c] << m_strCells[1][r][c];
        for (int v : m_nSettings)
            ar << int32_t(v);
        return;
    }
    // The block record has checked the schema (0 to 2).
    if (m_nLoadedSchema == 0) {
        // Schema 0 holds 5 x 13 = 65 strings of set 1 and no settings; reading more would run into
        // the data that follows.
        for (int r = 0; r < MSGTEXT_ROWS; ++r)
            for (int c = 0; c < LEGACY_COLUMNS; ++c)
                ar >> m_strCells[0][r][c];
        return;
    }
    for (int r = 0; r < MSGTEXT_ROWS; ++r)
        for (int c = 0; c < MSGTEXT_COLUMNS; ++c)
            ar >> m_strCells[0][r][c] >> m_strCells[1][r][c];
    for (int& v : m_nSettings) {
        // Read through int32_t, the width that was written, whatever the size of int.
        int32_t x = 0;
        ar >> x;
        v = x;
    }
}

void CBlockMSGTEXT::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    // Runs before the type test, so a target of another kind still receives the common part.
    CBlockObj::CopyTo(dst, withGeometry);
    auto* to = dynamic_cast<CBlockMSGTEXT*>(dst);
    // Copying onto itself would delete the widgets before they could be cloned.
    if (!to || to == this)
        return;
    const BOOL older = IsOlderSeries(GetActiveBlockDocument());
    // The copy gets widgets of its own: set 1's lines, on the newer series set 2's too.
    for (int v = 0; v < (older ? 4 : 8); ++v) {
        CObArray& mine = m_widgets[v];
        CObArray& theirs = to->m_widgets[v];
        for (CObject* w : theirs)
            delete w;
        theirs.RemoveAll();
        for (CObject* w : mine)
            if (auto* widget = dynamic_cast<IMessageTextWidget*>(w))
                theirs.Add(widget->CloneWidget());
    }
    // On the older series the target keeps its own settings, its set 2 and its columns from 13 on.
    if (older) {
        for (int r = 0; r < MSGTEXT_ROWS; ++r)
            for (int c = 0; c < LEGACY_COLUMNS; ++c)
                to->m_strCells[0][r][c] = m_strCells[0][r][c];
        return;
    }
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < MSGTEXT_ROWS; ++r)
            for (int c = 0; c < MSGTEXT_COLUMNS; ++c)
                to->m_strCells[s][r][c] = m_strCells[s][r][c];
    for (int i = 0; i < MSGTEXT_SETTINGS; ++i)
        to->m_nSettings[i] = m_nSettings[i];
}

// An enable edge sets Q to 1, or on the falling side to m_bHeld. Without an edge Q follows the
// pin, but a held message keeps its Q. Example: enable falls while held, Q stays 1; once m_bHeld
// is cleared, the next step takes enable = 0 and Q drops.
BOOL CBlockMSGTEXT::Simulate(IBlockView* view)
{
    ReadInputs(view);
    const int enable = m_nPinValue[PIN_ENABLE];
    int q = Q();
    if (m_bPinChanged[PIN_ENABLE]) {
        m_bEnableChanged = 1;
        if (enable == 1) {
            q = 1;
            if (ParOption() && !m_bProtect)
                m_bProtect = 1; // the message waits for its acknowledgement
            // Scopes start a new trace with the activation.
            for (CObArray& line : m_widgets)
                for (CObject* w : line)
                    if (auto* widget = dynamic_cast<IMessageTextWidget*>(w))
                        widget->RestartScope(GetSimClock().GetClockMs());
        } else {
            q = m_bHeld ? 1 : 0;
        }
    } else if (!m_bHeld) {
        q = enable;
    }
    SwitchQ(q, view);
    return TRUE;
}

void CBlockMSGTEXT::DrawSimState(IBlockView* view, CDC* dc, BOOL paused)
{
    if (view && (view->GetEditMode() == EDIT_MODE_SIMULATION || view->GetEditMode() == EDIT_MODE_ONLINE_TEST))
        view->RefreshMessageTextsSheet();
    CBlockObj::DrawSimState(view, dc, paused);
}

// A hold or acknowledgement mark is not cleared here but in ResetAtSimStop.
void CBlockMSGTEXT::ResetAtSimStart(IBlockView*)
{
    m_llRun = 0;
    m_bEnableChanged = 0;
}

void CBlockMSGTEXT::ResetAtSimStop(IBlockView* view)
{
    CBlockObj::ResetAtSimStop(view);
    m_bHeld = 0;
    m_bProtect = 0; // the run-time acknowledgement mark of this kind
}

// The field texts: 0 the enable time in cell form, 1 the enable date,
// 2 the enable time in proportional form.
BOOL CBlockMSGTEXT::GetMessageEnableTexts(MessageEnableTexts* out)
{
    // Hands out pointers to the block's own members, so they are valid only as long as the block
    // lives.
    out->timeMark = &m_bEnableTimeMark;
    out->dateMark = &m_bEnableDateMark;
    out->cellTime = &m_strFieldTexts[0];
    out->date = &m_strFieldTexts[1];
    out->proportionalTime = &m_strFieldTexts[2];
    return TRUE;
}
