/*
 * Implements what all block kinds share: defaults, pin layout, the stored record, copying,
 * geometry, hit tests and simple drawing. Construction sets defaults first and lays out pins
 * second; from then on the type code and the two pin counts decide which pin slots count, inputs
 * from 0 and outputs from 10. Wiring is held as block numbers that the document turns into
 * objects, while parameter references are worked with as pointers. Storing turns those pointers
 * into numbers, and loading fills in the numbers alone, so the pointers must be set again before a
 * loaded block is stored.
 */
#include "blocks/blockobj.h"

#include "blocks/connectline.h"
#include "blocks/drawhelpers.h"
#include "blocks/ladder.h"
#include "blocks/storedranges.h"

#include <algorithm>
#include <cstring>

// The versionable flag lets records of older schemas reach Serialize, which then decides by schema
// how much to read. A field added to the record needs a higher number here and a matching test
// there.
IMPLEMENT_SERIAL(CBlockObj, CObject, VERSIONABLE_SCHEMA | 2)

const TimeBaseInfo g_TimeBases[TIME_BASE_COUNT] = {
    {60000, 60, 1, 5999, 60000, u"h"},
    {1000, 60, 1, 5999, 1000, u"m"},
    {10, 100, 10, 99990, 1, u"s"},
};

const TimeBaseInfo* TimeBaseRow(int base)
{
    return base >= 0 && base < TIME_BASE_COUNT ? &g_TimeBases[base] : nullptr;
}

namespace {
// The parameter words a typed constructor presets.
void SetParameterDefaults(int par[30])
{
    // Words not named below start at 0. Words 8 and 17 are the bases of time 1 and time 2, so both
    // start as seconds:hundredths, and words 4 and 3 start the years at 2000 and 2099.
    std::memset(par, 0, sizeof(int) * 30);
    par[2] = 1;
    par[3] = 2099;
    par[4] = 2000;
    par[8] = 2;
    par[17] = 2;
    par[19] = 1;
    par[28] = 1;
    par[29] = 1;
}

// The types whose output keeps its table kind in a ladder document. For other types the output
// becomes PIN_NONE there, which also takes it out of HitTest.
BOOL IsLadderOutputType(int type)
{
    return type == kMakeContactType || type == kBreakContactType || type == kAnalogContactType ||
           type == kFemaleJumpType;
}
} // namespace

CBlockObj::CBlockObj() { InitDefaults(); }

CBlockObj::CBlockObj(int type, int inputs)
{
    // The order matters: LayOutPins reads the type and both counts, and InitDefaults must not run
    // after it. No owner document is set yet, so the ladder rule comes from the active view's
    // document.
    InitDefaults();
    m_nType = type;
    // The clamp keeps the input pins inside their part of the pin arrays.
    m_nInputs = std::clamp(inputs, 0, BLOCK_MAX_INPUTS);
    m_nOutputs = 1;
    LayOutPins(GetActiveBlockDocument());
}

CBlockObj::~CBlockObj() = default;

void CBlockObj::InitDefaults()
{
    SetParameterDefaults(m_nPar);
    for (int k = 0; k < 4; ++k) {
        m_nRefBlock[k] = -1;
        m_pRefBlock[k] = nullptr;
    }
    m_byFlags = BLOCKCAP_DEFAULT;
}

// Resets wiring, inversion, values and changed flags of the pins in use, so on a block that is
// already wired it would drop the connections. ResetPinKinds is the one to call when the wiring
// has to stay.
void CBlockObj::LayOutPins(IBlockDocument* doc)
{
    const BOOL ladder = doc && doc->GetMode() == DOC_MODE_LAD;
    auto layOut = [&](int pin, BOOL output) {
        m_nSource[pin] = output ? SRC_NONE : SRC_UNWIRED;
        m_nPinKind[pin] = (output && ladder && !IsLadderOutputType(m_nType)) ? PIN_NONE : PinKindOf(m_nType, pin);
        m_bInvert[pin] = 0;
        m_nPinValue[pin] = 0;
        m_bPinChanged[pin] = 0;
    };
    for (int i = 0; i < m_nInputs; ++i)
        layOut(i, FALSE);
    for (int i = BLOCK_FIRST_OUTPUT; i < BLOCK_FIRST_OUTPUT + m_nOutputs; ++i)
        layOut(i, TRUE);
}

// Applies the same kind rule as LayOutPins but touches nothing else; a change to the ladder rule
// has to be made in both.
void CBlockObj::ResetPinKinds(IBlockDocument* doc)
{
    const BOOL ladder = doc && doc->GetMode() == DOC_MODE_LAD;
    for (int i = 0; i < BLOCK_PIN_COUNT; ++i) {
        if (!IsPinInUse(i))
            continue;
        const BOOL output = i >= BLOCK_FIRST_OUTPUT;
        m_nPinKind[i] = (output && ladder && !IsLadderOutputType(m_nType)) ? PIN_NONE : PinKindOf(m_nType, i);
    }
}

int CBlockObj::GetPinKind(int pin) const
{
    if (pin < 0 || pin >= BLOCK_PIN_COUNT)
        return PIN_NONE;
    // Answers from the class and the type table, not from m_nPinKind. The ladder rule therefore
    // does not show here: an output stored as PIN_NONE still gives its table kind, and the pin
    // need not be in use.
    if (IsKindOf(RUNTIME_CLASS(CBlockAOutLAD)))
        return PIN_ANALOG;
    return PinKindOf(m_nType, pin);
}

BOOL CBlockObj::IsKindOfName(const char* className) const
{
    // Goes from the object's own class up through its bases. The comparison is by exact spelling,
    // so a mistyped or renamed class gives FALSE without any other sign.
    for (const CRuntimeClass* c = GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return TRUE;
    return FALSE;
}

BOOL CBlockObj::GetKindValue(KindValue, double*) const { return FALSE; }
BOOL CBlockObj::SetKindValue(KindValue, double) { return FALSE; }

IBlockDocument* CBlockObj::GetDocument() const { return m_pDoc ? m_pDoc : GetActiveBlockDocument(); }

IBlockDocument* CBlockObj::GetDocument(IBlockView* view) const
{
    IBlockDocument* doc = view ? view->GetBlockDocument() : nullptr;
    return doc ? doc : GetDocument();
}

// ------------------------------------------------------------------ wiring

BOOL CBlockObj::IsPinInUse(int pin) const
{
    return (pin >= 0 && pin < m_nInputs) || (pin >= BLOCK_FIRST_OUTPUT && pin < BLOCK_FIRST_OUTPUT + m_nOutputs);
}

BOOL CBlockObj::IsWiredSource(int pin) const
{
    if (!IsPinInUse(pin) || m_nPinKind[pin] == PIN_PARAMETER)
        return FALSE;
    const int s = m_nSource[pin];
    return s == BLOCK_NUMBER_RAIL || s >= BLOCK_NUMBER_FIRST;
}

int CBlockObj::FindFirstWiredInput() const
{
    for (int i = 0; i < m_nInputs; ++i)
        if (IsWiredSource(i))
            return i;
    return -1;
}

void CBlockObj::SetSourceMarkers(int firstPin, std::initializer_list<int> markers)
{
    int pin = firstPin;
    for (int m : markers) {
        if (pin >= 0 && pin < BLOCK_PIN_COUNT)
            m_nSource[pin] = m;
        // Advances even when a marker was skipped, so each marker stays tied to its own pin. From
        // pin 18, three markers fill 18 and 19 and the third is dropped.
        ++pin;
    }
}

// The power rail counts as a wired source, so -1 is looked up like any block number, and the
// result can still be null when the document has no such block.
CBlockObj* CBlockObj::GetSourceBlock(int pin, IBlockDocument* doc) const
{
    if (!doc || !IsWiredSource(pin))
        return nullptr;
    return doc->GetBlockByNumber(m_nSource[pin]);
}

// ------------------------------------------------------------------ record

void CBlockObj::Serialize(CArchive& ar)
{
    // The order and width of the fields are the file format. The reading half below has to mirror
    // every change made here.
    if (ar.IsStoring()) {
        // The pointers are the authority when storing: the numbers are refreshed from them because
        // a referenced block may have been renumbered. A null pointer writes -1, even if a number
        // had been loaded.
        for (int k = 0; k < 4; ++k)
            m_nRefBlock[k] = m_pRefBlock[k] ? m_pRefBlock[k]->m_nNumber : -1;
        ar << int32_t(m_nType) << int32_t(m_ptPos.x) << int32_t(m_ptPos.y) << int32_t(m_ptSaved.x)
           << int32_t(m_ptSaved.y) << int32_t(m_size.cx) << int32_t(m_size.cy) << int32_t(m_nNumber)
           << WORD(m_bShowComment);
        for (int v : m_nSource)
            ar << int32_t(v);
        ar << m_strModule << int32_t(m_nRefNumber) << m_strName << m_wDeviceSize << m_strComment
           << WORD(m_nContactState) << int32_t(m_nInputs) << int32_t(m_nOutputs) << int32_t(m_nReservedA)
           << int32_t(m_nReservedB) << int32_t(m_nPar[0]) << int32_t(m_bRetentive) << int32_t(m_bProtect);
        // The parameter words go out in the format's own order, not by index. Word 29 is in
        // neither half of the record, so it is not carried through a file.
        for (int i : {6, 7, 8, 9, 11})
            ar << int32_t(m_nPar[i]);
        for (int i = 15; i <= 24; ++i)
            ar << int32_t(m_nPar[i]);
        for (int i : {26, 27, 28})
            ar << int32_t(m_nPar[i]);
        ar << int32_t(m_nRefBlock[0]) << int32_t(m_nPar[12]) << int32_t(m_nRefBlock[1]) << int32_t(m_nKindWord)
           << int32_t(m_bAutoRange) << int32_t(m_nSimValue) << int32_t(m_nSimMin) << int32_t(m_nSimMax);
        for (int v : m_bInvert)
            ar << int32_t(v);
        for (int v : m_nPinKind)
            ar << int32_t(v);
        // Fields from here on are absent from schema 0 records, and the modified mark at the end
        // exists from schema 2.
        ar << int32_t(m_nPar[10]) << int32_t(m_nPar[1]) << int32_t(m_nPar[4]) << int32_t(m_nPar[3])
           << int32_t(m_nPar[2]) << m_strPar << int32_t(m_nPar[5]) << int32_t(m_nPar[13]) << int32_t(m_nRefBlock[2])
           << int32_t(m_nPar[14]) << int32_t(m_nRefBlock[3]) << int32_t(m_nPar[25]) << m_dPar;
        // Clears the member as well as the stored value, so the block in memory counts as
        // unmodified once it is written to a program file. Other stores keep the mark.
        if (g_bSavingToFile && m_bModified)
            m_bModified = 0;
        ar << int32_t(m_bModified);
        return;
    }

    // Reads through a fixed 32-bit variable, so the record does not depend on the size of int.
    auto readInt = [&ar](int& v) {
        int32_t x;
        ar >> x;
        v = x;
    };
    // Matches the WORD casts of the storing half. The value comes back without a sign, so these
    // fields must stay within 0 to 65535: a -1 would return as 65535.
    auto readWord = [&ar](int& v) {
        WORD w;
        ar >> w;
        v = w;
    };
    readInt(m_nType);
    readInt(m_ptPos.x);
    readInt(m_ptPos.y);
    readInt(m_ptSaved.x);
    readInt(m_ptSaved.y);
    readInt(m_size.cx);
    readInt(m_size.cy);
    readInt(m_nNumber);
    // The view adds positions and sizes and the tables subtract from numbers.
    RequireDiagramPoint(ar, m_ptPos);
    RequireDiagramPoint(ar, m_ptSaved);
    RequireStored(ar, IsDiagramCoord(m_size.cx) && IsDiagramCoord(m_size.cy));
    // Checked as soon as it is read, so a number out of range ends the load before the rest of the
    // record is taken in.
    RequireStored(ar, m_nNumber >= kMinStoredBlockNumber && m_nNumber <= kMaxStoredBlockNumber);
    readWord(m_bShowComment);
    for (int& v : m_nSource)
        readInt(v);
    ar >> m_strModule;
    readInt(m_nRefNumber);
    ar >> m_strName >> m_wDeviceSize >> m_strComment;
    readWord(m_nContactState);
    readInt(m_nInputs);
    readInt(m_nOutputs);
    // Pin counts index the pin arrays: a damaged record stops here.
    if (m_nInputs < 0 || m_nInputs > BLOCK_MAX_INPUTS || m_nOutputs < 0 || m_nOutputs > BLOCK_MAX_OUTPUTS)
        ar.ThrowError(CArchiveException::badIndex);
    readInt(m_nReservedA);
    readInt(m_nReservedB);
    readInt(m_nPar[0]);
    readInt(m_bRetentive);
    readInt(m_bProtect);
    for (int i : {6, 7, 8, 9, 11})
        readInt(m_nPar[i]);
    for (int i = 15; i <= 24; ++i)
        readInt(m_nPar[i]);
    for (int i : {26, 27, 28})
        readInt(m_nPar[i]);
    readInt(m_nRefBlock[0]);
    readInt(m_nPar[12]);
    readInt(m_nRefBlock[1]);
    readInt(m_nKindWord);
    readInt(m_bAutoRange);
    readInt(m_nSimValue);
    readInt(m_nSimMin);
    readInt(m_nSimMax);
    for (int& v : m_bInvert)
        readInt(v);
    // Kept as stored: older files carry other values in pins not in use.
    for (int& v : m_nPinKind)
        readInt(v);
    // MFC allows the schema to be asked once per object, so it is kept in a local and in
    // m_nLoadedSchema for anything that needs it later.
    const UINT schema = ar.GetObjectSchema();
    if (schema > 2)
        ar.ThrowError(CArchiveException::badSchema);
    m_nLoadedSchema = static_cast<int>(schema);
    // The remaining members keep what construction gave them, such as the years 2000 and 2099 and
    // -1 for references 2 and 3.
    if (schema == 0)
        return;
    readInt(m_nPar[10]);
    readInt(m_nPar[1]);
    readInt(m_nPar[4]);
    readInt(m_nPar[3]);
    readInt(m_nPar[2]);
    ar >> m_strPar;
    readInt(m_nPar[5]);
    readInt(m_nPar[13]);
    readInt(m_nRefBlock[2]);
    readInt(m_nPar[14]);
    readInt(m_nRefBlock[3]);
    readInt(m_nPar[25]);
    ar >> m_dPar;
    // A schema 1 record ends before the mark, and reading it there would eat into the data that
    // follows.
    if (schema == 2)
        readInt(m_bModified);
}

// ------------------------------------------------------------------ copying

void CBlockObj::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    // Copies settings, not structure: type, pin counts, pin kinds, inversion and run-time values
    // stay as they are in dst, so dst has to be built as the right kind first. The number is
    // copied too, so both blocks carry the same one until the caller changes it.
    if (!dst)
        return;
    dst->m_nNumber = m_nNumber;
    dst->m_bShowComment = m_bShowComment;
    dst->m_strComment = m_strComment;
    dst->m_strModule = m_strModule;
    dst->m_nRefNumber = m_nRefNumber;
    dst->m_strName = m_strName;
    dst->m_bRetentive = m_bRetentive;
    dst->m_bProtect = m_bProtect;
    for (int i : {0, 6, 7, 8, 9, 11, 12})
        dst->m_nPar[i] = m_nPar[i];
    // References 0 and 1 are copied for every kind, 2 and 3 just for the classes named below. The
    // pointers are shared, not owned.
    for (int k = 0; k < 2; ++k) {
        dst->m_nRefBlock[k] = m_nRefBlock[k];
        dst->m_pRefBlock[k] = m_pRefBlock[k];
    }
    for (int i = 15; i <= 24; ++i)
        dst->m_nPar[i] = m_nPar[i];
    for (int i = 26; i <= 29; ++i)
        dst->m_nPar[i] = m_nPar[i];

    IBlockDocument* active = GetActiveBlockDocument();
    // The series is taken from the active view's document, not from the owner of either block.
    // Without an active document the words below are not copied.
    if (active && active->GetSeriesByte() >= 0x51) {
        // The class tested is that of dst, and the first branch that fits is the only one taken. A
        // kind that gains a parameter of the newer series has to be added to one of these lists.
        auto isAny = [dst](std::initializer_list<const char*> names) {
            for (const char* n : names)
                if (dst->IsKindOfName(n))
                    return TRUE;
            return FALSE;
        };
        // Words 13 and 14 are the in-use flags of references 2 and 3. Only the pointers go along
        // with them; the matching numbers in dst are refreshed when it is stored.
        if (isAny({"CBlockSLS", "CBlockAMATH", "CBlockAMUX"})) {
            dst->m_nPar[13] = m_nPar[13];
            dst->m_nPar[14] = m_nPar[14];
            dst->m_pRefBlock[2] = m_pRefBlock[2];
            dst->m_pRefBlock[3] = m_pRefBlock[3];
        } else if (isAny({"CBlockWT"})) {
            dst->m_nPar[1] = m_nPar[1];
        } else if (isAny({"CBlockYT", "CBlockUDC"})) {
            for (int i = 1; i <= 4; ++i)
                dst->m_nPar[i] = m_nPar[i];
        } else if (isAny({"CBlockCOUNTER", "CBlockENCODER"})) {
            dst->m_nPar[5] = m_nPar[5];
        } else if (isAny({"CBlockSREG", "CBlockBoolean"})) {
            dst->m_nPar[25] = m_nPar[25];
        } else if (isAny({"CBlockAC", "CBlockANDM", "CBlockORM", "CBlockNOTM", "CBlockNANDM", "CBlockNORM",
                          "CBlockXORM"})) {
            dst->m_strPar = m_strPar;
        } else if (isAny({"CBlockLOG", "CBlockSQRT", "CBlockPOW2", "CBlockEXP", "CBlockFIX", "CBlockROUND",
                          "CBlockSIN", "CBlockCOS", "CBlockTAN", "CBlockCOT", "CBlockSEC", "CBlockCSC",
                          "CBlockQUAD"})) {
            dst->m_dPar = m_dPar;
        }
    }

    if (withGeometry) {
        dst->m_ptPos = m_ptPos;
        // The pins in use are those of this block, so other source entries of dst keep their
        // markers.
        for (int i = 0; i < BLOCK_PIN_COUNT; ++i)
            if (IsPinInUse(i))
                dst->m_nSource[i] = m_nSource[i];
        dst->m_ptSaved = m_ptSaved;
        dst->m_size = m_size;
    }
}

// ------------------------------------------------------------------ geometry

BOOL CBlockObj::GetRect(CRect* out) const
{
    out->SetRect(m_ptPos.x, m_ptPos.y, m_ptPos.x + m_size.cx, m_ptPos.y + m_size.cy);
    return TRUE;
}

BOOL CBlockObj::GetPinRect(CRect* out, int pin, int lineWidth) const
{
    if (!IsPinInUse(pin)) {
        out->SetRectEmpty();
        return FALSE;
    }
    // The rectangle grows with the line width. Width 5 gives c = 7, half = 2 and e = 2, so an
    // input reaches from 9 left of the edge to 2 inside it and 4 above and below its centre; width
    // 1 gives 2 to either side and 1 above and below.
    const int c = lineWidth >= 2 ? 3 * lineWidth / 2 : 0;
    const int half = lineWidth >= 2 ? lineWidth / 2 : 0;
    const int e = lineWidth >= 2 ? 2 : 1;
    const int x = m_ptPos.x, y = m_ptPos.y, w = m_size.cx, h = m_size.cy;
    const BOOL input = pin < BLOCK_FIRST_OUTPUT;
    // Counts from 1 on both sides: input 0 and output 10 both give 1.
    const int k = input ? pin + 1 : pin - 9;
    const int n = input ? m_nInputs : m_nOutputs;
    // n pins split the height into n + 1 equal steps, rounded down once so that the gaps stay
    // equal. With height 62 and 4 inputs the step is 12 and the centres lie at 12, 24, 36 and 48;
    // a single output lies at 31.
    const int cy = y + k * (h / (n + 1));
    if (input)
        out->SetRect(x - c - 2, cy - half - e, x + 2, cy + half + e);
    else
        out->SetRect(x + w - 2, cy - half - e, x + w + c, cy + half + e);
    return TRUE;
}

int CBlockObj::HitTest(CPoint pt) const
{
    CRect body;
    GetRect(&body);
    // The rail is widened by 5 on each side for the hit test alone; GetRect still gives its true
    // size.
    if (IsKindOf(RUNTIME_CLASS(CPowerBusObj)))
        body.InflateRect(5, 0);
    // The body is tested first, so the inner part of a pin rectangle answers as body and a pin is
    // hit just outside the edge. Answers are 0 to 19 for a pin, 20 for the body and -1 for a miss.
    if (body.PtInRect(pt))
        return BLOCK_HIT_BODY;
    for (int pin = 0; pin < BLOCK_PIN_COUNT; ++pin) {
        // Outputs that the ladder rule has set to PIN_NONE cannot be hit, although they count as
        // in use.
        if (!IsPinInUse(pin) || m_nPinKind[pin] == PIN_NONE)
            continue;
        CRect r;
        GetPinRect(&r, pin, 5);
        if (r.PtInRect(pt))
            return pin;
    }
    return -1;
}

void GetCornerHandleRects(CPoint pos, CSize size, CRect out[4])
{
    const int x = pos.x, y = pos.y, r = x + size.cx, b = y + size.cy;
    // Order is top left, bottom left, bottom right, top right. Each handle is an 8 by 8 square
    // centred on its corner, so it reaches 4 outside the block.
    const CPoint corners[4] = {{x, y}, {x, b}, {r, b}, {r, y}};
    for (int i = 0; i < 4; ++i)
        out[i].SetRect(corners[i].x - 4, corners[i].y - 4, corners[i].x + 4, corners[i].y + 4);
}

void CBlockObj::GetHandleRects(CRect out[4]) const { GetCornerHandleRects(m_ptPos, m_size, out); }

void DrawSelectionSquares(CDC* dc, const CRect rects[4])
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(255, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldFill = dc->SetPolyFillMode(ALTERNATE);
    for (int i = 0; i < 4; ++i) {
        const CRect& r = rects[i];
        const POINT pts[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
        dc->Polygon(pts, 4);
    }
    // The old objects go back before the pen and brush are destroyed at the end of the scope,
    // since GDI must not delete an object that is still selected.
    dc->SetPolyFillMode(oldFill);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CreateFixedFont(CFont* font, int height, int width)
{
    font->CreateFont(height, width, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, kOutTrueTypePrecision,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"");
}

void DrawValueBand(const CBlockObj* block, CDC* dc, const CString* lines, int count, int bandWidth, int bandHeight)
{
    if (!block || !dc || !lines || count <= 0)
        return;
    const int x = block->m_ptPos.x, top = block->m_ptPos.y + block->m_size.cy + 2;
    constexpr int kLine = 12;
    CFont font;
    CreateFixedFont(&font, kLine, 6);
    // Selected before measuring, because GetTextExtent uses the font currently in the device
    // context.
    CFont* oldFont = dc->SelectObject(&font);
    CBrush brush(kValueBoxFill);
    CBrush* oldBrush = dc->SelectObject(&brush);
    int inset = 0;
    CRect band;
    // A given width fixes the band, with 12 per line when no height is given, and the text starts
    // at its corner. Otherwise the band is fitted to the text with a margin of 2.
    if (bandWidth > 0) {
        band.SetRect(x, top, x + bandWidth, top + (bandHeight > 0 ? bandHeight : kLine * count));
    } else {
        int w = 0;
        for (int i = 0; i < count; ++i)
            w = std::max(w, static_cast<int>(dc->GetTextExtent(lines[i]).cx));
        // Only the first line's height is measured; each further line adds the fixed pitch. Three
        // lines with a measured height of 12 give 12 + 24 = 36, and a band of 40 with the margins.
        const int h = dc->GetTextExtent(lines[0]).cy + kLine * (count - 1);
        inset = 2;
        band.SetRect(x, top, x + w + 4, top + h + 4);
    }
    dc->FillRect(&band, &brush);
    for (int i = 0; i < count; ++i)
        dc->TextOut(x + inset, top + inset + kLine * i, lines[i]);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldFont);
}

// Red is for Q equal to 1 exactly; any other value, not just 0, gives blue.
COLORREF OutlineByQ(const CBlockObj* block) { return block->Q() == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255); }

void DrawByQWithValueBox(CBlockObj* block, IBlockView* view, CDC* dc)
{
    // The value box is drawn after the block so that it lies on top where they meet, and the open
    // parameter sheets are refreshed last.
    block->Draw(view, dc, 1, OutlineByQ(block), FALSE);
    block->DrawValueBox(dc, view);
    if (view)
        view->RefreshParamSheets(block);
}

void CBlockObj::DrawSelectionHandles(CDC* dc) const
{
    CRect rects[4];
    GetHandleRects(rects);
    DrawSelectionSquares(dc, rects);
}

// ------------------------------------------------------------------ names

void CBlockObj::DrawConnectorName(CDC* dc, int* lineHeight)
{
    if (!m_bShowComment)
        return;
    IBlockDocument* doc = GetDocument();
    auto nameOf = [doc](int number) {
        CString s;
        // A number without an entry leaves the string empty, and an empty text ends the method
        // before anything is drawn.
        if (doc)
            doc->GetNameMap().Lookup(static_cast<UINT>(number), s);
        return s;
    };
    auto blockOf = [doc](int number) -> CBlockObj* { return doc ? doc->GetBlockByNumber(number) : nullptr; };

    // Contacts show the name of what they refer to, chosen by the range the number falls in. A
    // number in none of the ranges draws nothing.
    const int r = m_nRefNumber;
    CString text;
    if (IsKindOf(RUNTIME_CLASS(CBlockMake))) {
        if (InRange(r, kInputFirst, kInputLast) || InRange(r, kFunctionKeyFirst, kFunctionKeyLast) ||
            InRange(r, kShiftBitFirst, kShiftBitLast) || InRange(r, kStatusLowFirst, kStatusLowLast) ||
            InRange(r, kStatusHighFirst, kStatusHighLast))
            text = nameOf(r);
        else if (InRange(r, kCoilFirst, kCoilLast)) {
            // Takes two steps: the contact's number leads to the coil block, and the coil's own
            // reference number is the key into the name map.
            if (CBlockObj* b = blockOf(r))
                text = nameOf(b->m_nRefNumber);
        } else if (InRange(r, kFunctionBlockFirst, kFunctionBlockLast)) {
            // Function blocks have no entry looked up in the name map here; their comment serves
            // as the name.
            if (CBlockObj* b = blockOf(r))
                text = b->m_strComment;
        }
    } else if (IsKindOf(RUNTIME_CLASS(CBlockAContact))) {
        if (InRange(r, kAnalogInputFirst, kAnalogInputLast))
            text = nameOf(r);
        else if (InRange(r, kLadderAnalogOutputFirst, kLadderAnalogOutputLast)) {
            if (CBlockObj* b = blockOf(r))
                text = nameOf(b->m_nRefNumber);
        } else if (InRange(r, kFunctionBlockFirst, kFunctionBlockLast)) {
            if (CBlockObj* b = blockOf(r))
                text = b->m_strComment;
        }
    } else if (IsKindOf(RUNTIME_CLASS(CBlockRelayCoil)) || IsKindOf(RUNTIME_CLASS(CBlockAOutLAD))) {
        text = nameOf(r);
    } else {
        text = m_strComment;
    }
    if (text.IsEmpty())
        return;

    // A null lineHeight counts as 0.
    const int lh = lineHeight ? *lineHeight : 0;
    int n = 0;
    for (int at = text.Find(u"\r\n"); at >= 0; at = text.Find(u"\r\n", at + 2))
        ++n;
    int start = 0;
    for (int j = 0; j <= n; ++j) {
        const int at = text.Find(u"\r\n", start);
        const CString line = at >= 0 ? text.Mid(start, at - start) : text.Mid(start);
        // Lines stack upwards, with the last one always two line heights above the block's top.
        // With a height of 10 and two lines, the first is at 30 above and the second at 20.
        dc->TextOut(m_ptPos.x, m_ptPos.y - 2 * lh - (n - j) * lh, line);
        // After the last line at is -1 and start is no longer valid, but the loop ends there
        // because n is the number of breaks.
        start = at + 2;
    }
}

// ------------------------------------------------------------------ defaults of the virtual slots

BOOL CBlockObj::Simulate(IBlockView*) { return TRUE; }

void CBlockObj::DrawSimState(IBlockView* view, CDC* dc, BOOL)
{
    // The default ignores the paused flag and draws no value box; kinds that show values can use
    // DrawByQWithValueBox instead.
    Draw(view, dc, 1, OutlineByQ(this), FALSE);
}

// Empty by default, so DrawByQWithValueBox can call it for kinds that have nothing to show.
void CBlockObj::DrawValueBox(CDC*, IBlockView*) {}
