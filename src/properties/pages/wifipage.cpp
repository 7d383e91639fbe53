/*
 * Lets the user pick what a WiFi block reads or writes: a station, a VM or VAM number, or a
 * diagnostic status. The choices depend on m_nKind, and the lists shown depend on the chosen
 * source. The members hold list positions, not the displayed numbers, and pass between block,
 * controls and record as such. OnInitDialog and the radio buttons both go through OnSelectSource,
 * which shows, refills and reselects the lists; the selection handlers then keep the members
 * current.
 */
#include "properties/pages/wifipage.h"

#include "blocks/kinds/comm.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CWIFI, CParamPage)

BEGIN_MESSAGE_MAP(CWIFI, CParamPage)
    // The radio button that notifies, not the one with the focus: mouse, Space and mnemonics act alike.
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WIFI_STATION, IDC_WIFI_STATION, &CWIFI::OnSelectSource)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WIFI_VM, IDC_WIFI_VM, &CWIFI::OnSelectSource)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WIFI_DIAGNOSTIC, IDC_WIFI_DIAGNOSTIC, &CWIFI::OnSelectSource)
    ON_CBN_SELCHANGE(IDC_WIFI_TYPE, &CWIFI::OnSelchangeBlockType)
    ON_CBN_SELCHANGE(IDC_WIFI_ID, &CWIFI::OnSelchangePosition)
    ON_CBN_SELCHANGE(IDC_WIFI_NUMBER, &CWIFI::OnSelchangePosition)
END_MESSAGE_MAP()

namespace {

// The "Block Number" entries of a station: a prefix and the numbers from 0.
struct StationNumbers {
    const char16_t* prefix;
    int count;
};

// The block types a kind offers for a station, each with its numbers; a
// position outside the kind's list takes its first row.
struct StationType {
    const char16_t* name;
    StationNumbers numbers;
};

// The default also serves analog write and any unknown kind, so the result is never empty;
// FillBlockNumbers relies on that when it falls back to the first row.
std::vector<StationType> StationTypesOf(int kind)
{
    switch (kind) {
    case kWifiDigitalReadType: return {{u"Input", {u"I", 32}}, {u"Output", {u"Q", 16}}};
    case kWifiDigitalWriteType: return {{u"Output", {u"Q", 16}}};
    case kWifiAnalogReadType: return {{u"Analon Input", {u"AI", 8}}, {u"Analog Output", {u"AQ", 4}}};
    default: return {{u"Analog Output", {u"AQ", 4}}};
    }
}

CComboBox* List(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id))); }

void Show(CWnd* page, std::initializer_list<UINT> ids, BOOL show)
{
    for (UINT id : ids) {
        if (CWnd* w = page->GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

// Position and text differ by first: with 1 and 7 the list reads 1 to 7 at positions 0 to 6, so a
// stored 0 is shown as 1. ResetContent drops the selection as well, and callers must set it again.
void FillNumbers(CComboBox* list, const char16_t* prefix, int first, int count)
{
    list->ResetContent();
    for (int i = 0; i < count; ++i) {
        CString text;
        text.Format(u"%s%d", prefix, first + i);
        list->AddString(text);
    }
}

} // namespace

CWIFI::CWIFI() : CParamPage(IDD_PAGE_WIFI) {}

void CWIFI::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_nOwnNumber = block->m_nNumber;
    if (auto* wifi = dynamic_cast<CBlockWIFI*>(block)) {
        m_nSource = wifi->m_nWifiSource;
        m_nWifiId = wifi->m_nWifiId;
        m_nBlockType = wifi->m_nBlockType;
        m_nBlockNumberIndex = wifi->m_nBlockNumber;
    }
}

void CWIFI::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    if (auto* wifi = dynamic_cast<CBlockWIFI*>(block)) {
        wifi->m_nWifiSource = m_nSource;
        wifi->m_nWifiId = m_nWifiId;
        wifi->m_nBlockType = m_nBlockType;
        wifi->m_nBlockNumber = m_nBlockNumberIndex;
    }
}

// The fields carry raw positions, so their meaning depends on the kind: type 0 is Input for
// digital read but Output for digital write.
void CWIFI::PackRecord(ParamRecordSet& records)
{
    MiscParamRecord& r = records.misc;
    r.m_strBlockName = m_strBlockName;
    r.m_nValue2 = m_nSource;
    r.m_nValue3 = m_nWifiId;
    r.m_nValue4 = m_nBlockType;
    r.m_nValue5 = m_nBlockNumberIndex;
}

void CWIFI::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    // Stored positions come from files: one outside its list stays unless the user picks another.
    auto keep = [&](int id, int& member) {
        int value = member;
        if (id == IDC_WIFI_STATION)
            DDX_Radio(pDX, id, value);
        else
            DDX_CBIndex(pDX, id, value);
        // With nothing selected a list reads back as -1, which must not overwrite the member: a
        // stored type 5 in a list of two rows stays 5.
        if (pDX->m_bSaveAndValidate && value >= 0)
            member = value;
    };
    keep(IDC_WIFI_STATION, m_nSource);
    keep(IDC_WIFI_ID, m_nWifiId);
    keep(IDC_WIFI_TYPE, m_nBlockType);
    keep(IDC_WIFI_NUMBER, m_nBlockNumberIndex);
}

BOOL CWIFI::OnInitDialog()
{
    CParamPage::OnInitDialog();
    static const UINT kRadios[] = {IDC_WIFI_STATION, IDC_WIFI_VM, IDC_WIFI_DIAGNOSTIC};
    const BOOL known = m_nSource >= 0 && m_nSource <= 2;
    if (known)
        GetDlgItem(static_cast<int>(kRadios[m_nSource]))->SetFocus();
    if (m_nKind == kWifiDigitalWriteType || m_nKind == kWifiAnalogWriteType)
        GetDlgItem(IDC_WIFI_GROUP)->SetWindowText(u"Write value to");
    if (m_nKind == kWifiAnalogReadType || m_nKind == kWifiAnalogWriteType)
        GetDlgItem(IDC_WIFI_VM)->SetWindowText(u"VAM");
    if (m_nKind != kWifiDigitalReadType)
        Show(this, {IDC_WIFI_DIAGNOSTIC}, FALSE);
    // A stored source outside the three shows the station lists and keeps its values.
    const int source = known ? m_nSource : 0;
    const int stored = m_nSource;
    // The member takes the shown source for the call, so that OnSelectSource finds no change and
    // leaves the stored positions alone. A stored source of 5 runs as 0 and is then put back;
    // otherwise ID, type and number would be zeroed.
    m_nSource = source;
    OnSelectSource(kRadios[source]);
    m_nSource = stored;
    return FALSE; // the focus stays on the radio button
}

void CWIFI::OnSelectSource(UINT id)
{
    CComboBox* ids = List(this, IDC_WIFI_ID);
    CComboBox* types = List(this, IDC_WIFI_TYPE);
    CComboBox* numbers = List(this, IDC_WIFI_NUMBER);
    int source;
    switch (id) {
    case IDC_WIFI_STATION: source = 0; break;
    case IDC_WIFI_VM: source = 1; break;
    case IDC_WIFI_DIAGNOSTIC: source = 2; break;
    default: return;
    }
    // Positions of one source mean something else in the lists of another, so a real change starts
    // at 0. Clicking the source already chosen keeps them.
    if (m_nSource != source) {
        m_nWifiId = 0;
        m_nBlockType = 0;
        m_nBlockNumberIndex = 0;
    }
    m_nSource = source;
    CWnd* typeLabel = GetDlgItem(IDC_WIFI_TYPE_LABEL);
    typeLabel->SetWindowText(source == 2 ? u"Diagnostic Type" : u"Block Type");
    if (source == 0) {
        Show(this, {IDC_WIFI_ID_LABEL, IDC_WIFI_ID, IDC_WIFI_TYPE_LABEL, IDC_WIFI_TYPE, IDC_WIFI_NUMBER_LABEL,
                    IDC_WIFI_NUMBER},
             TRUE);
        FillNumbers(ids, u"", 1, 7);
        ids->SetCurSel(m_nWifiId);
        types->ResetContent();
        for (const StationType& t : StationTypesOf(m_nKind))
            types->AddString(t.name);
        types->SetCurSel(m_nBlockType);
        // The numbers come after the type, because the type decides their prefix and count.
        FillBlockNumbers(m_nBlockType);
        numbers->SetCurSel(m_nBlockNumberIndex);
    } else if (source == 1) {
        Show(this, {IDC_WIFI_TYPE_LABEL, IDC_WIFI_TYPE}, FALSE);
        Show(this, {IDC_WIFI_NUMBER_LABEL, IDC_WIFI_NUMBER}, TRUE);
        ids->ResetContent();
        // Only read kinds choose an ID here. It runs from 0 to 7, so position and shown number
        // agree, unlike the station list, which starts at 1.
        Show(this, {IDC_WIFI_ID_LABEL, IDC_WIFI_ID}, IsReadKind());
        if (IsReadKind()) {
            FillNumbers(ids, u"", 0, 8);
            ids->SetCurSel(m_nWifiId);
        }
        const BOOL analog = m_nKind == kWifiAnalogReadType || m_nKind == kWifiAnalogWriteType;
        FillNumbers(numbers, analog ? u"VAM" : u"VM", 0, 32);
        numbers->SetCurSel(m_nBlockNumberIndex);
    } else {
        Show(this, {IDC_WIFI_ID_LABEL, IDC_WIFI_ID, IDC_WIFI_NUMBER_LABEL, IDC_WIFI_NUMBER}, FALSE);
        Show(this, {IDC_WIFI_TYPE_LABEL, IDC_WIFI_TYPE}, TRUE);
        // The type list doubles as the choice of ID: position 0 is WiFi ID1 and position 6 is WiFi
        // ID7.
        types->ResetContent();
        for (int i = 1; i <= 7; ++i) {
            CString text;
            text.Format(u"WiFi ID%d communication status", i);
            types->AddString(text);
        }
        types->SetCurSel(m_nBlockType);
    }
    SetModified(TRUE);
}

// Fills without selecting; the caller does that. For analog read, type 1 gives AQ0 to AQ3, while
// type 5 falls back to AI0 to AI7.
void CWIFI::FillBlockNumbers(int blockType)
{
    const std::vector<StationType> types = StationTypesOf(m_nKind);
    const StationType& t = blockType >= 0 && blockType < static_cast<int>(types.size()) ? types[blockType] : types[0];
    FillNumbers(List(this, IDC_WIFI_NUMBER), t.numbers.prefix, 0, t.numbers.count);
}

void CWIFI::OnSelchangePosition()
{
    // The members follow the lists, so that the same source clicked again keeps what is chosen.
    if (const int id = List(this, IDC_WIFI_ID)->GetCurSel(); id >= 0)
        m_nWifiId = id;
    // A list without a selection returns -1 and leaves its member alone, as does the emptied ID
    // list of a write kind on VM.
    if (const int number = List(this, IDC_WIFI_NUMBER)->GetCurSel(); number >= 0)
        m_nBlockNumberIndex = number;
    SetModified(TRUE);
}

void CWIFI::OnSelchangeBlockType()
{
    const int position = List(this, IDC_WIFI_TYPE)->GetCurSel();
    // Picking the type already chosen keeps the number. A new type gives the numbers another
    // meaning, so member and list both go back to 0; SetCurSel sends no notification that would
    // update the member. For a diagnostic source the refilled number list is hidden.
    if (position >= 0 && position != m_nBlockType) {
        FillBlockNumbers(position);
        m_nBlockType = position;
        m_nBlockNumberIndex = 0;
        List(this, IDC_WIFI_NUMBER)->SetCurSel(0);
    }
    SetModified(TRUE);
}
