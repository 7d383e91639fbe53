/*
 * Holds four parameter pages that share one pattern: FillFromBlock copies a block's slots into
 * members, DoDataExchange moves them to and from the controls, and CopyToBlock or PackRecord hands
 * them out. The slots read and written by a page must match. Edits are limited while the user
 * types and checked again when the page is saved, because text can get past the first step. Pages
 * that refer to another block list the candidates with the block number as item data, and turn the
 * selected entry back into a pointer through the document. Entry 0 of such a list means no block.
 */
#include "properties/pages/mathpages.h"

#include "blocks/blockobj.h"
#include "blocks/msgtextitems.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "platform/ui/sysdraw.h"
#include "properties/pages/pagetext.h"
#include "properties/pages/refchoice.h"
#include "resources/property_ids.h"

#include <charconv>
#include <utility>
#include <cmath>
#include <string>

IMPLEMENT_DYNAMIC(CAVGVAL, CParamPage)
IMPLEMENT_DYNAMIC(CMathErr, CParamPage)
IMPLEMENT_DYNAMIC(CMEM, CParamPage)
IMPLEMENT_DYNAMIC(CQUAD, CParamPage)

namespace {

// Shared by the limit applied while typing and the check on saving, so the two cannot disagree.
constexpr double kAmplificationLimit = 10000.0;

// The entry whose item data is the block's number, else 0.
int EntryOfBlock(CComboBox* list, const CBlockObj* block)
{
    // Starts at 1 because entry 0 is the line of dashes. A null block, or one missing from the
    // list, ends at 0 and so shows the dashes.
    for (int i = 1; block && i < list->GetCount(); ++i) {
        if (static_cast<int>(list->GetItemData(i)) == block->m_nNumber)
            return i;
    }
    return 0;
}

CBlockObj* BlockOfEntry(CComboBox* list, CZorelDoc* doc)
{
    // No selection (-1) and the dashes (0) both mean no block. The pointer is looked up by number
    // at each call, so the list itself holds none.
    const int i = list->GetCurSel();
    if (i <= 0 || !doc)
        return nullptr;
    return doc->GetBlockByNumber(static_cast<int>(list->GetItemData(i)));
}

// A number in standard characters ("-12.5"), the whole text.
bool ReadNumber(const CString& text, double& value)
{
    // from_chars ignores the locale and accepts neither leading blanks nor a plus sign, so the
    // caller must pass normalized text. "12,5" stops at the comma and is refused because the end
    // was not reached. The value may already be changed then, so use it only after true.
    const std::string s = text.ToUtf8();
    if (s.empty())
        return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

} // namespace

// ---------------------------------------------------------------- CAVGVAL

BEGIN_MESSAGE_MAP(CAVGVAL, CParamPage)
    ON_CBN_SELCHANGE(IDC_AVG_UNIT, &CAVGVAL::ApplyUnitRules)
    ON_EN_UPDATE(IDC_AVG_TIME, &CAVGVAL::OnTimeUpdate)
    ON_EN_UPDATE(IDC_AVG_SAMPLES, &CAVGVAL::OnSamplesUpdate)
    ON_EN_CHANGE(IDC_AVG_TIME, &CAVGVAL::OnValueChanged)
    ON_EN_CHANGE(IDC_AVG_SAMPLES, &CAVGVAL::OnValueChanged)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CAVGVAL::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_RETENTIVITY, &CAVGVAL::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_PROTECTION, &CAVGVAL::OnValueChanged)
END_MESSAGE_MAP()

CAVGVAL::CAVGVAL() : CParamPage(IDD_PAGE_AVERAGE) {}

// Depends on the index in the unit list: 23 for 1, 59 for 2 and 3, and 365 for 0 or an index
// outside the list.
int CAVGVAL::LargestTime(int unit) { return unit == 1 ? 23 : (unit == 2 || unit == 3) ? 59 : 365; }

// The number of samples allowed depends on both unit and time, so it has to be worked out anew
// when either changes. The result never exceeds 32767.
int CAVGVAL::SamplesLimit(int unit, int time)
{
    switch (unit) {
    // Five is the last time whose product fits: 6000 * 5 is 30000, while 6000 * 6 would be 36000,
    // so from 6 on the general limit holds.
    case 2: return time >= 1 && time <= 5 ? 6000 * time : 32767;
    // The largest time for this unit is 59, which gives 5900.
    case 3: return std::min(100 * time, 32767);
    default: return 32767;
    }
}

// One parameter holds all three numbers: samples in the minor part, sampling time in the major
// part and the unit index in the base. CopyToBlock and PackRecord keep this layout.
void CAVGVAL::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_bRetentivity = block->m_bRetentive;
    m_nSamples = block->Par1Minor();
    m_nSamplingTime = block->Par1Major();
    m_nTimeUnit = block->Par1Base();
}

void CAVGVAL::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->m_bRetentive = m_bRetentivity;
    block->Par1Minor() = m_nSamples;
    block->Par1Major() = m_nSamplingTime;
    block->Par1Base() = m_nTimeUnit;
}

void CAVGVAL::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_nTime1Fraction = m_nSamples;
    r.m_nTime1Whole = m_nSamplingTime;
    r.m_nTime1Base = m_nTimeUnit;
}

// Prefers the unit on the screen, which may be newer than the member between two exchanges. The
// member serves when the list is absent or has no selection, as with a stored index outside it.
int CAVGVAL::ShownUnit()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_AVG_UNIT));
    const int sel = list ? list->GetCurSel() : -1;
    return sel >= 0 ? sel : m_nTimeUnit;
}

void CAVGVAL::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WORD_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_WORD_RETENTIVITY, m_bRetentivity);
    DDX_BlockName(pDX);
    // Enter or a paste may leave a value the edit has not clamped yet.
    const int unit = ShownUnit();
    // The limit for the samples needs the time now in the edit, so that is read and checked first,
    // into a local. The member takes it further down, once the samples have passed too; a failed
    // check leaves by an exception before that.
    int time = m_nSamplingTime;
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_AVG_TIME, time);
        DDV_MinMaxInt(pDX, time, 1, LargestTime(unit));
    }
    DDX_Text(pDX, IDC_AVG_SAMPLES, m_nSamples);
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxInt(pDX, m_nSamples, 1, SamplesLimit(unit, time));
    DDX_Text(pDX, IDC_AVG_TIME, m_nSamplingTime);
    DDX_KeptIndex(pDX, IDC_AVG_UNIT, m_nTimeUnit);
}

// The rules read the unit list and both edits, so they are applied after the base class has set
// the page up.
BOOL CAVGVAL::OnInitDialog()
{
    CParamPage::OnInitDialog();
    GetDlgItem(IDC_AVG_REFERENCE)->ShowWindow(SW_HIDE);
    ApplyUnitRules();
    return TRUE;
}

// The result of the read is ignored on purpose: text without a number, such as an empty edit,
// leaves the fallback in place.
int CAVGVAL::ReadEdit(UINT id, int fallback)
{
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    int value = fallback;
    ReadLeadingInt(text, value);
    return value;
}

// Edit and spin get the same limit, otherwise the arrows could step to a number the edit would
// refuse.
void CAVGVAL::LimitSamples(int time)
{
    const int limit = SamplesLimit(ShownUnit(), time);
    ClampEditText(this, IDC_AVG_SAMPLES, 1, limit);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_AVG_SAMPLES_SPIN)))
        spin->SetRange32(1, limit);
}

// Time comes before samples, as the samples limit follows from the time. Going from unit 0 with
// time 200 to unit 3 cuts the time to 59 and then limits the samples to 5900.
void CAVGVAL::ApplyUnitRules()
{
    const int unit = ShownUnit();
    const int largest = LargestTime(unit);
    // Three digits are needed for 365, two for 23 and 59; the test names the same units as
    // LargestTime does.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_AVG_TIME)))
        edit->SetLimitText(unit == 0 || unit > 3 || unit < 0 ? 3 : 2);
    ClampEditText(this, IDC_AVG_TIME, 1, largest);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_AVG_TIME_SPIN)))
        spin->SetRange32(1, largest);
    // Clamped again after reading, because an edit being typed in may be empty or below 1; an
    // empty one counts as 1 here.
    LimitSamples(std::clamp(ReadEdit(IDC_AVG_TIME, 1), 1, largest));
    SetModified(TRUE);
}

// A shorter time can lower the samples limit: with unit 3, going from 10 to 5 takes it from 1000
// to 500, and the samples are cut to fit.
void CAVGVAL::OnTimeUpdate()
{
    const int largest = LargestTime(ShownUnit());
    ClampEditText(this, IDC_AVG_TIME, 1, largest);
    LimitSamples(std::clamp(ReadEdit(IDC_AVG_TIME, 1), 1, largest));
}

// The samples are limited against the time as it stands in its edit, not against the stored
// member.
void CAVGVAL::OnSamplesUpdate() { LimitSamples(std::clamp(ReadEdit(IDC_AVG_TIME, 1), 1, LargestTime(ShownUnit()))); }

// ---------------------------------------------------------------- CMathErr

BEGIN_MESSAGE_MAP(CMathErr, CParamPage)
    ON_CBN_SELCHANGE(IDC_MATHERR_BLOCK, &CMathErr::OnBlockChange)
    ON_BN_CLICKED(IDC_MATHERR_ZERO, &CMathErr::OnErrorType)
    ON_BN_CLICKED(IDC_MATHERR_OVERFLOW, &CMathErr::OnErrorType)
    ON_BN_CLICKED(IDC_MATHERR_EITHER, &CMathErr::OnErrorType)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CMathErr::OnValueChanged)
    ON_BN_CLICKED(IDC_MATHERR_AUTO_RESET, &CMathErr::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_RETENTIVITY, &CMathErr::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_PROTECTION, &CMathErr::OnValueChanged)
END_MESSAGE_MAP()

CMathErr::CMathErr() : CParamPage(IDD_PAGE_MATH_ERROR) {}

// The flag is loaded apart from the pointer, so the two may differ until SettleChoice brings them
// together.
void CMathErr::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    m_bRetentivity = block->m_bRetentive;
    m_nMathBlockIndex = block->Par1Major();
    m_nErrorType = block->Par1Minor();
    m_bAutoReset = block->ParOption();
    m_pRefBlock = block->m_pRefBlock[0];
    m_bReference = block->RefInUse(0);
}

// Makes the flag follow the pointer. With a block chosen the list index is reset to 0, so the
// record names the block by its pointer alone; without one the index stays as it is.
void CMathErr::SettleChoice()
{
    if (m_pRefBlock) {
        m_bReference = TRUE;
        m_nMathBlockIndex = 0;
    } else {
        m_bReference = FALSE;
    }
}

// Writes flag, index and pointer as they are; they agree only after SettleChoice, which PackRecord
// and OnOK call.
void CMathErr::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->m_bRetentive = m_bRetentivity;
    block->Par1Major() = m_nMathBlockIndex;
    block->Par1Minor() = m_nErrorType;
    block->ParOption() = m_bAutoReset;
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

void CMathErr::PackRecord(ParamRecordSet& records)
{
    // Settled before anything is copied, as OnBlockChange changes the pointer and leaves the flag
    // behind.
    SettleChoice();
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_nTime1Whole = m_nMathBlockIndex;
    r.m_nTime1Fraction = m_nErrorType;
    r.m_bStandardWarning = m_bAutoReset;
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CMathErr::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MATHERR_AUTO_RESET, m_bAutoReset);
    DDX_Check(pDX, IDC_WORD_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_WORD_RETENTIVITY, m_bRetentivity);
    DDX_KeptIndex(pDX, IDC_MATHERR_BLOCK, m_nMathBlockIndex);
    // The same 8 characters as every page's name.
    DDX_BlockName(pDX);
    // A stored error type outside the group is kept unless a button is chosen.
    int type = m_nErrorType;
    DDX_Radio(pDX, IDC_MATHERR_ZERO, type);
    if (pDX->m_bSaveAndValidate && type >= 0)
        m_nErrorType = type;
}

// Rebuilds the list from the document and then selects the stored block. Without a document just
// the dashes remain.
BOOL CMathErr::OnInitDialog()
{
    CParamPage::OnInitDialog();
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MATHERR_BLOCK));
    list->ResetContent();
    list->AddString(u"-----------------------------------");
    if (m_pDoc) {
        for (CObject* o : m_pDoc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            // Other kinds are left out, so the position in this list is not the position in the
            // document and cannot be used to find a block.
            if (b->m_nType != kMathInstructionType)
                continue;
            CString entry;
            // The label shows the number less 9000: block 9012 appears as B0012 followed by the
            // kind's name.
            entry.Format(u"B%04d%s", b->m_nNumber - 9000, GetBlockKindName(815).GetString());
            const int i = list->AddString(entry);
            // Uses the index AddString returned, which would be right even if the list sorted its
            // entries.
            list->SetItemData(i, static_cast<DWORD_PTR>(b->m_nNumber));
        }
    }
    list->SetCurSel(EntryOfBlock(list, m_pRefBlock));
    return TRUE;
}

void CMathErr::OnBlockChange()
{
    m_pRefBlock = BlockOfEntry(static_cast<CComboBox*>(GetDlgItem(IDC_MATHERR_BLOCK)), m_pDoc);
    SetModified(TRUE);
}

// One handler serves the three buttons and takes the type from the id of the sender. That needs
// consecutive ids, in the order the radio exchange counts the group: the first gives 0, the next
// 1.
void CMathErr::OnErrorType()
{
    const int id = LOWORD(GetCurrentMessage()->wParam);
    m_nErrorType = id - static_cast<int>(IDC_MATHERR_ZERO);
    SetModified(TRUE);
}

void CMathErr::OnOK()
{
    SettleChoice();
    CParamPage::OnOK();
}

// ---------------------------------------------------------------- CMEM

BEGIN_MESSAGE_MAP(CMEM, CParamPage)
    ON_CBN_SELCHANGE(IDC_MEM_BLOCK, &CMEM::OnBlockChange)
    ON_CBN_SELCHANGE(IDC_MEM_INDEX, &CMEM::OnValueChanged)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CMEM::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_RETENTIVITY, &CMEM::OnValueChanged)
END_MESSAGE_MAP()

CMEM::CMEM() : CParamPage(IDD_PAGE_MEMORY) {}

// Names the values a block type offers, in the order of its row in the item table. A type without
// a row gives an empty list. The names are built on first use if the shared table is still too
// short.
std::vector<CString> CMEM::ValueNames(int type)
{
    std::vector<CString> names;
    if (g_ParameterNames.GetSize() < MSG_TEXT_ITEM_IDS)
        BuildParameterNames();
    const int* row = FindMsgTextItemRow(type);
    if (!row)
        return names;
    // Reads at most eight ids from the row, whatever count it states.
    const int count = std::min(row[MTI_REF_COUNT], 8);
    for (int i = 0; i < count; ++i) {
        const int id = row[MTI_REF_ITEMS + i];
        // An id outside the name table adds an empty name instead of being skipped. The position
        // in the result is the stored value index, and skipping would shift every later one.
        names.push_back(id >= 0 && id < g_ParameterNames.GetSize() ? g_ParameterNames[id] : CString());
    }
    return names;
}

void CMEM::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_nBlockIndex = block->Par1Major();
    m_nValueIndex = block->Par1Minor();
    m_pRefBlock = block->m_pRefBlock[0];
    m_bReference = block->RefInUse(0);
}

// The block's protection flag is not touched, since this page does not load it.
void CMEM::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->Par1Major() = m_nBlockIndex;
    block->Par1Minor() = m_nValueIndex;
    // The flag follows the chosen block.
    block->RefInUse(0) = m_pRefBlock != nullptr;
    block->m_pRefBlock[0] = m_pRefBlock;
}

// The flag is computed from the pointer, because OnBlockChange does not update m_bReference, which
// still tells what was loaded.
void CMEM::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bRetentive = m_bRetentivity;
    r.m_nTime1Whole = m_nBlockIndex;
    r.m_nTime1Fraction = m_nValueIndex;
    r.m_bReference1 = m_pRefBlock != nullptr;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CMEM::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    DDX_KeptIndex(pDX, IDC_MEM_BLOCK, m_nBlockIndex);
    DDX_KeptIndex(pDX, IDC_MEM_INDEX, m_nValueIndex);
}

// Emptying the list also drops its selection, so callers must select an entry afterwards. Without
// a block the placeholder is the only entry, so index 0 remains valid.
void CMEM::FillValueNames(const CString& placeholder)
{
    auto* index = static_cast<CComboBox*>(GetDlgItem(IDC_MEM_INDEX));
    index->ResetContent();
    if (!m_pRefBlock) {
        index->AddString(placeholder);
        return;
    }
    for (const CString& name : ValueNames(m_pRefBlock->m_nType))
        index->AddString(name);
}

// The order matters: the block list is filled before its block can be looked up, and the value
// names follow from the chosen block's type.
BOOL CMEM::OnInitDialog()
{
    CParamPage::OnInitDialog();
    static_cast<CComboBox*>(GetDlgItem(IDC_MEM_TYPE))->SetCurSel(0);
    BuildParameterNames();
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MEM_BLOCK));
    list->ResetContent();
    list->AddString(u"---------------------------------------------------");
    if (m_pDoc) {
        // EntryOfBlock and BlockOfEntry work on this list only if the filler stores each block's
        // number as item data.
        ComboFiller filler(*list);
        m_pDoc->FillValueBlockCombo(m_nBlockNumber, &filler);
    }
    auto* index = static_cast<CComboBox*>(GetDlgItem(IDC_MEM_INDEX));
    if (m_pRefBlock) {
        list->SetCurSel(EntryOfBlock(list, m_pRefBlock));
        FillValueNames(CString());
        index->SetCurSel(m_nValueIndex);
    } else {
        list->SetCurSel(0);
        FillValueNames(u"---------------------------------");
        index->SetCurSel(0);
    }
    return TRUE;
}

// The old value index belongs to the former block's type and may not exist for the new one, so the
// choice starts again at the first value.
void CMEM::OnBlockChange()
{
    m_pRefBlock = BlockOfEntry(static_cast<CComboBox*>(GetDlgItem(IDC_MEM_BLOCK)), m_pDoc);
    FillValueNames(u"---------------------------------------------------");
    static_cast<CComboBox*>(GetDlgItem(IDC_MEM_INDEX))->SetCurSel(0);
    SetModified(TRUE);
}

// ---------------------------------------------------------------- CQUAD

BEGIN_MESSAGE_MAP(CQUAD, CParamPage)
    ON_EN_UPDATE(IDC_WORD_VALUE, &CQUAD::OnAmplificationUpdate)
    ON_EN_CHANGE(IDC_WORD_VALUE, &CQUAD::OnValueChanged)
    ON_EN_CHANGE(IDC_QUAD_A, &CQUAD::OnValueChanged)
    ON_EN_CHANGE(IDC_QUAD_B, &CQUAD::OnValueChanged)
    ON_EN_CHANGE(IDC_QUAD_C, &CQUAD::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_QUAD_DIR, &CQUAD::OnValueChanged)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CQUAD::OnValueChanged)
    ON_BN_CLICKED(IDC_WORD_PROTECTION, &CQUAD::OnValueChanged)
END_MESSAGE_MAP()

CQUAD::CQUAD() : CParamPage(IDD_PAGE_QUADRATIC) {}

// The three whole numbers use the major parts of parameters 1 to 3, the direction the base of the
// first, and the amplification the block's separate double.
void CQUAD::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bProtection = block->m_bProtect;
    // No retentivity on the page; carried so that Apply keeps the block's.
    m_bRetentivity = block->m_bRetentive;
    m_nA = block->Par1Major();
    m_nB = block->Par2Major();
    m_nC = block->Par3Major();
    m_nDir = block->Par1Base();
    m_dAmplification = block->m_dPar;
}

// The block's retentive flag is not written here; the loaded one goes out through PackRecord.
void CQUAD::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bProtect = m_bProtection;
    block->Par1Major() = m_nA;
    block->Par2Major() = m_nB;
    block->Par3Major() = m_nC;
    block->Par1Base() = m_nDir;
    block->m_dPar = m_dAmplification;
}

void CQUAD::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bProtected = m_bProtection;
    r.m_bRetentive = m_bRetentivity;
    r.m_nTime1Whole = m_nA;
    r.m_nTime2Whole = m_nB;
    r.m_nTime3Whole = m_nC;
    r.m_nTime1Base = m_nDir;
    r.m_dAmplification = m_dAmplification;
}

void CQUAD::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WORD_PROTECTION, m_bProtection);
    DDX_BlockName(pDX);
    DDX_KeptIndex(pDX, IDC_QUAD_DIR, m_nDir);
    DDX_Text(pDX, IDC_QUAD_B, m_nB);
    DDV_MinMaxInt(pDX, m_nB, -32767, 32767);
    DDX_Text(pDX, IDC_QUAD_C, m_nC);
    DDV_MinMaxInt(pDX, m_nC, -32767, 32767);
    DDX_Control(pDX, IDC_WORD_VALUE, m_editAmplification);
    if (!pDX->m_bSaveAndValidate) {
        // Setting the text from code sends EN_UPDATE just as typing does. The flag keeps
        // OnAmplificationUpdate from answering while the edit is being filled.
        m_bFilling = TRUE;
        m_editAmplification.SetDouble(m_dAmplification, true);
        m_bFilling = FALSE;
    } else {
        // Read with the edit's own decimal sign; Enter or a paste may leave a value
        // not clamped yet.
        pDX->PrepareEditCtrl(IDC_WORD_VALUE);
        // Parsed into a local, so the member keeps its last good number when the text is refused.
        // Fail throws and does not return, hence no else branch.
        double value = 0;
        if (!ReadNumber(m_editAmplification.GetNumericText(m_editAmplification.GetText(), true), value)) {
            CString prompt;
            prompt.LoadString(AFX_IDP_PARSE_REAL);
            AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
        DDV_MinMaxDouble(pDX, value, -kAmplificationLimit, kAmplificationLimit);
        m_dAmplification = value;
    }
    // Exchanged last, right before the test for 0, so that Fail puts the focus back on this edit.
    // Zero lies inside the range and needs a test of its own.
    DDX_Text(pDX, IDC_QUAD_A, m_nA);
    DDV_MinMaxInt(pDX, m_nA, -32767, 32767);
    if (pDX->m_bSaveAndValidate && m_nA == 0) {
        AfxMessageBox(u"Please enter a integer except 0", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// The base class comes first: the amplification edit is attached to its control by the data
// exchange, and its format can be set only after that.
BOOL CQUAD::OnInitDialog()
{
    CParamPage::OnInitDialog();
    PlaceSquares();
    m_editAmplification.SetWholeDigits(5);
    m_editAmplification.SetDecimalPlaces(2);
    m_editAmplification.SetNegativeAllowed(true);
    m_editAmplification.ChangeFlags(NF_AUTO_DECIMAL_POINT, 0);
    // Shown once more because the digits and decimal places have been set only now.
    m_bFilling = TRUE;
    m_editAmplification.SetDouble(m_dAmplification, true);
    m_bFilling = FALSE;
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_WORD_VALUE_SPIN))) {
        spin->SetRange32(-10000, 10000);
        spin->SetPos32(static_cast<int>(std::lround(m_dAmplification * 100)));
    }
    for (UINT id : {IDC_QUAD_A_SPIN, IDC_QUAD_B_SPIN, IDC_QUAD_C_SPIN}) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id)))
            spin->SetRange32(-32767, 32767);
    }
    if (m_wndTip.Create(this)) {
        m_wndTip.AddTool(&m_editAmplification, u"Number between -10000.00 and 10000.00");
        for (UINT id : {IDC_QUAD_A, IDC_QUAD_B, IDC_QUAD_C})
            m_wndTip.AddTool(GetDlgItem(id), NumberHint(-32767, 32767));
    }
    // Comes last, so that notices sent by filling the edits do not count as changes.
    SetModified(FALSE);
    return TRUE;
}

// Moves each raised 2 to the gap in its formula line. The first two blanks in a row mark the gap;
// a line without them, or a missing control, is left as it is.
void CQUAD::PlaceSquares()
{
    // Measured in the font the lines are drawn in: a place in dialog units
    // fits one font only, and elsewhere the 2 hid the minus after it.
    const std::pair<UINT, UINT> squares[] = {{IDC_QUAD_FORMULA_Y, IDC_QUAD_SQUARE_Y},
                                             {IDC_QUAD_FORMULA_DIR0, IDC_QUAD_SQUARE_DIR0},
                                             {IDC_QUAD_FORMULA_DIR1, IDC_QUAD_SQUARE_DIR1}};
    for (const auto& [lineId, squareId] : squares) {
        CWnd* line = GetDlgItem(lineId);
        CWnd* square = GetDlgItem(squareId);
        if (!line || !square)
            continue;
        CString text, two;
        line->GetWindowText(text);
        square->GetWindowText(two);
        const int blanks = text.Find(u"  ");
        if (blanks < 0)
            continue;
        CRect lineRect, squareRect;
        line->GetWindowRect(&lineRect);
        ScreenToClient(&lineRect);
        square->GetWindowRect(&squareRect);
        ScreenToClient(&squareRect);
        // The width of the text before the gap gives the place: for "ab  c" the gap is at 2, so
        // the 2 starts where "ab" ends. Only the left edge and the width change. The rectangles
        // were turned into page coordinates above because MoveWindow expects them.
        square->MoveWindow(lineRect.left + GetControlTextExtent(line, text.Left(blanks)).cx, squareRect.top,
                           GetControlTextExtent(square, two).cx, squareRect.Height());
    }
}

// Pulls a number beyond the limit back to it, so 10000.01 becomes 10000. The corrected number
// equals the limit and passes both tests, so the notice it causes in turn changes nothing more.
void CQUAD::OnAmplificationUpdate()
{
    if (m_bFilling)
        return;
    const double value = m_editAmplification.GetDouble();
    if (value > kAmplificationLimit)
        m_editAmplification.SetDouble(kAmplificationLimit);
    else if (value < -kAmplificationLimit)
        m_editAmplification.SetDouble(-kAmplificationLimit);
}

// Handles the arrows of the amplification alone; notices from other controls go to the base class.
BOOL CQUAD::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == UDN_DELTAPOS && hdr->idFrom == IDC_WORD_VALUE_SPIN) {
        // Each step moves the amplification by a hundredth.
        const auto* step = reinterpret_cast<NMUPDOWN*>(lParam);
        // Steps from the number in the edit rather than from the spin's position, so typed text is
        // taken into account: 12.50 with a delta of 1 becomes 12.51. m_bFilling stays off, which
        // lets the limit apply to the result.
        m_editAmplification.SetDouble(m_editAmplification.GetDouble() + 0.01 * step->iDelta, true);
        *pResult = 0;
        // The 0 stored in the result lets the spin move its own position as well; another value
        // would stop it.
        return TRUE;
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

// The hints learn of mouse moves through this relay. The handle is tested because messages may
// arrive before OnInitDialog creates the window.
BOOL CQUAD::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}
