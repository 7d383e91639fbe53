/*
 * Checks whether a program fits another hardware series and switches a document to a series.
 * CheckProgramAgainstHardware picks one of three rule sets from the old and new series items, then
 * runs it over the block list until a block gives a finding. ApplyHardwareSeries stores the new
 * machine type and adjusts blocks, ports and settings to it. It does not run the check itself, so
 * a caller that wants the finding must ask for it before applying.
 */
#include "comm/dialogs/hardwarecheck.h"

#include "app/seriesname.h"
#include "blocks/blockobj.h"
#include "blocks/parwords.h"
#include "document/kindseams.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/viewbase.h"
#include "platform/ui/view.h"

// The version text and the version word of a row go together, as B1.XX with 0xB100, and have to be
// changed as a pair.
const HardwareSeries g_HardwareSeries[kHardwareSeriesCount] = {
    {u"Tovak Series", u"B1.XX", 0x1188, 0xB100}, {u"Brisa Series", u"B1.XX", 0x2188, 0xB100},
    {u"Kelda Series", u"C1.XX", 0x5188, 0xC100}, {u"Sorin Series", u"C1.XX", 0x5288, 0xC100},
    {u"Vaneo Series", u"C1.XX", 0x5388, 0xC100}, {u"Ulmar Series", u"C1.XX", 0x6188, 0xC100},
};

// Only the item index is wanted, so both outputs are null. A negative result means an unknown
// machine type, as ApplyHardwareSeries tests it.
int HardwareItemOf(WORD machineType) { return GetSeriesNameOf(machineType, nullptr, nullptr); }

CString HardwareResourcesText()
{
    CString text = u"Known Blocks:\r\n"
                   u"Constants/Connectors:\t\tInput,Shift register bit,Analog input,Output,Analog output,Open "
                   u"connector,Flag,Analog flag,Status 1 (high),Status 0 (low)\r\n"
                   u"Basic Functions:\t\t\tAND,AND (Edge),NAND,NAND (Edge),OR,NOR,XOR,NOT\r\n"
                   u"Special Functions:\t\t\tOn-Delay,Off-Delay,On-/Off-Delay,Analog Amplifier,Analog "
                   u"watchdog,Shift register,Retentive On-Delay,Latching Relay,Pulse Relay,Wiping relay (pulse "
                   u"output),Edge triggered wiping relay,Weekly Timer,Yearly Timer,Up/Down counter,Hours "
                   u"Counter,Asynchronous Pulse Generator,Random Generator,Threshold trigger,Analog threshold "
                   u"trigger,Analog differential trigger,Analog Comparator,Stairway lighting switch,Multiple "
                   u"function switch,Message texts,Modbus Read,Modbus Write\r\n"
                   u"\r\n"
                   u"Maximum Resources:\r\n";
    const struct {
        const char16_t* name;
        const char16_t* value;
    } rows[] = {{u"Function Blocks", u"1024"}, {u"REM", u"Unlimited"},     {u"Digital Inputs", u"256"},
                {u"Digital Outputs", u"128"},  {u"Flag", u"512"},          {u"Analog Inputs", u"64"},
                {u"Text Box", u"16"},          {u"Analog outputs", u"32"}, {u"Program memory", u"24576"},
                {u"Block names", u"256"},      {u"Analog flags", u"512"},  {u"Shift register", u"1"},
                {u"Shift register bits", u"16"}};
    for (const auto& r : rows) {
        const CString name = r.name;
        // These three names take a fourth tab to line up the values. They are compared by exact
        // spelling, so renaming a row above without changing this line loses its extra tab.
        const bool four = name == u"REM" || name == u"Flag" || name == u"Text Box";
        text += name + (four ? u"\t\t\t\t" : u"\t\t\t") + r.value + u"\r\n";
    }
    text += u"128";
    return text;
}

namespace {

// Derived classes match as well: the CBlockMW tests nested inside CBlockMR branches below depend
// on that. A misspelt class name compiles and simply matches nothing.
bool Is(const CBlockObj* b, const char* cls) { return b->IsKindOfName(cls) != FALSE; }
CString Fmt(const char16_t* format, auto... args) { return CString::Formatted(format, args...); }

// The older series' rules for one block; empty when it passes.
CString OlderSeriesFinding(const CBlockObj* b, const CString& itemText)
{
    const int t = b->m_nType;
    // Function blocks are numbered from 9000, so block 9012 is reported as B0012.
    const int fb = b->m_nNumber - 9000;
    const int conn = b->m_nRefNumber;
    const CString kind = GetBlockKindName(t);
    // Points into the string above, which must therefore stay a named local for as long as the
    // formatting calls use it.
    const char16_t* k = kind.GetString();
    if (Is(b, "CBlockFKey"))
        return Fmt(u"F%d %s : Not supported!", conn, k);
    // The reference number splits into a register and one of its 16 bits: 35 is shown as S2.3.
    if (Is(b, "CBlockShift") && b->m_nNumber >= kNewerShiftBitFirst)
        return Fmt(u"S%d.%d %s : Block number too high!", conn / 16, conn % 16, k);
    // Inputs come in groups of 32, of which the first 16 pass. Offset 20 is reported, while offset
    // 40 is 8 within the second group and passes.
    if (Is(b, "CBlockIn") && (b->m_nNumber - kInputFirst) % 32 >= 16)
        return Fmt(u"%s%d%d %s : Block number too high!", u"I", conn / 32, conn % 32, k);
    // The same scheme with groups of 16 and 8 usable outputs: offset 7 passes, 8 to 15 are
    // reported, and 16 passes again.
    if (Is(b, "CBlockOut") && (b->m_nNumber - kOutputFirst) % 16 >= 8)
        return Fmt(u"%s%d%d %s : Block number too high!", u"Q", conn / 16, conn % 16, k);
    if (t == kAstronomicalClockType || t == kStopwatchType || InRange(t, kNewerTypeFirst, kNewerTypeLast) ||
        Is(b, "CBlockWIFI"))
        return Fmt(u"B%04d%s : Not supported!", fb, k);
    if (t == kDataLogType)
        return Fmt(u"L%d%s : Not supported!", b->m_nNumber - 8950, k);
    for (const char* cls : {"CBlockMPLR", "CBlockRPR", "CBlockAPG", "CBlockRG", "CBlockCPG", "CBlockSLS", "CBlockMFS",
                            "CBlockHCOUNTER", "CBlockTHTRG", "CBlockAnalog"})
        if (Is(b, cls)) {
            // Any reference that is set counts as a finding. Without one the loop only ends,
            // because the later rules still apply: a CBlockHCOUNTER with no reference goes on to
            // its own test below.
            for (const CBlockObj* ref : b->m_pRefBlock)
                if (ref)
                    return Fmt(u"B%04d%s : The reference is not supported by this device %s", fb, k,
                               itemText.GetString());
            break;
        }
    if (Is(b, "CBlockWT") && b->ParPulse() != 0)
        return Fmt(u"B%04d : The pulse function is not available", fb);
    if (Is(b, "CBlockYT")) {
        // Only the full span 2000 to 2099 passes. The year range is tested first, so a block that
        // also breaks the yearly or pulse rule is reported for its years.
        if (b->ParOnYear() != 2000 || b->ParOffYear() != 2099)
            return Fmt(u"B%04d:Year range function is not available. On year must be  %d and Off year must be %d.", fb,
                       2000, 2099);
        if (b->ParYearly() == 0)
            return Fmt(u"B%04d : Yearly mode must be selected.", fb);
        if (b->ParPulse() != 0)
            return Fmt(u"B%04d : The pulse function is not available", fb);
    }
    if (Is(b, "CBlockCOUNTER") && b->StartValue() != 0)
        return Fmt(u"B%04d%s : The start value cannot be used", fb, k);
    if (Is(b, "CBlockHCOUNTER") && (b->m_nPar[6] > 0 || b->m_nPar[15] > 0))
        return Fmt(u"B%04d%s : Cannot convert time to hours", fb, k);
    if (Is(b, "CBlockAWDOG")) {
        double a = 0, c = 0;
        // The thresholds are compared only when both can be read; a block that fails to supply
        // either value gives no finding here.
        if (b->GetKindValue(KindValue::SetA, &a) && b->GetKindValue(KindValue::SetB, &c) && a != c)
            return Fmt(u"B%04d%s : The two threshold settings must be equal", fb, k);
    }
    if (Is(b, "CBlockSREG") && b->m_nPar[kParShiftRegisterIndex] != 0)
        return Fmt(u"B%04d%s : Only the first shift register can be used.", fb, k);
    if (Is(b, "CBlockMSGTEXT"))
        return Fmt(u"B%04d%s : Rich Text Format not supported.", fb, k);
    if ((Is(b, "CBlockMake") || Is(b, "CBlockBreak")) && InRange(b->m_nRefNumber, kNewerShiftBitFirst, kShiftBitLast)) {
        // The connector is reported as the shift register bit it refers to, counted from the first
        // bit: an offset of 67 gives S4.3.
        const int r = b->m_nRefNumber - kShiftBitFirst;
        return Fmt(u"S%d.%d %s : Block number too high!", r / 16, r % 16, GetBlockKindName(602).GetString());
    }
    return CString();
}

// The rules of the series up to Vaneo for a program of the two newest series.
CString NewestSeriesFinding(const CBlockObj* b)
{
    const int fb = b->m_nNumber - 9000;
    const CString kind = GetBlockKindName(b->m_nType);
    const char16_t* k = kind.GetString();
    for (const char* cls : {"CBlockTCPMR", "CBlockABPO", "CBlockMOV", "CBlockPowerMeter", "CBlockConst"})
        if (Is(b, cls))
            return Fmt(u"B%04d%s : Not supported!", fb, k);
    if (Is(b, "CBlockRM"))
        return Fmt(u"%s%d%s : Not supported!", u"RM", b->m_nRefNumber, k);
    if (Is(b, "CBlockRAM"))
        return Fmt(u"%s%d%s : Not supported!", u"RAM", b->m_nRefNumber, k);
    if (Is(b, "CBlockMR")) {
        // A block without this interface counts as area 0 and gives no finding. Area 2 is refused
        // for the whole CBlockMR family, area 3 only for CBlockMW.
        const auto* area = dynamic_cast<const IModbusLocalArea*>(b);
        const int a = area ? area->GetLocalDataArea() : 0;
        if (a == 2 || (Is(b, "CBlockMW") && a == 3))
            return Fmt(u"B%04d%s : The RM/RAM function is not available!", fb, k);
    }
    const char16_t* ramText = u"B%04d%s : The RAM(Analog Retentive Flag) function is not available!";
    if (Is(b, "CBlockARRMXIV") && b->m_nPar[6] == 3)
        return Fmt(ramText, fb, k);
    if (Is(b, "CBlockUDC") && (b->m_nPar[21] == 3 || b->m_nPar[20] == 1))
        return Fmt(ramText, fb, k);
    if (Is(b, "CBlockCRC16") && b->m_nPar[6] == 1)
        return Fmt(ramText, fb, k);
    if (const auto* log = dynamic_cast<const IDataLogItems*>(b)) {
        // The first retentive item decides the text, so a log holding both sorts is reported for
        // whichever comes earlier. Items outside the two ranges are passed over.
        for (int i = 0; i < log->GetItemCount(); ++i) {
            const int n = log->GetItemNumber(i);
            const char16_t* what = InRange(n, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast)
                                       ? u"RAM(Analog Retentive Flag)"
                                   : InRange(n, kRetentiveFlagFirst, kRetentiveFlagLast) ? u"RM(Retentive Flag)"
                                                                                         : nullptr;
            if (what)
                return Fmt(u"L%d%s : The %s function is not available!", b->m_nNumber - 8950, k, what);
        }
    }
    // The number shown counts from the start of the retentive range, so the first such flag
    // appears as RAM0. Lower references are ordinary ones and pass.
    if (Is(b, "CBlockAOutLAD") && b->m_nRefNumber >= kRetentiveAnalogFlagFirst)
        return Fmt(u"%s%d%s : Not supported!", u"RAM", b->m_nRefNumber - kRetentiveAnalogFlagFirst, k);
    if (Is(b, "CBlockRelayCoil") && b->m_nRefNumber >= kRetentiveFlagFirst)
        return Fmt(u"%s%d%s : Not supported!", u"RM", b->m_nRefNumber - kRetentiveFlagFirst, k);
    return CString();
}

} // namespace

CString CheckProgramAgainstHardware(CZorelDoc& doc, int docItem, int newItem, const CString& itemText, BOOL* checked)
{
    const bool newerDoc = docItem == 5 || docItem == 7 || docItem == 9 || docItem == 11;
    // The first matching case wins, so the order matters. Going from item 7 to 3 uses set 1, from
    // 7 to 9 set 2, and from 9 to 8 set 3; from 9 to 11 there is nothing to check.
    int rules = 0;
    if (newerDoc && newItem < 4)
        rules = 1;
    else if (docItem == 7 && newItem != 7)
        rules = 2;
    else if ((docItem == 9 || docItem == 11) && newItem <= 8)
        rules = 3;
    // Lets the caller tell two empty results apart: FALSE means that no rules applied, TRUE with
    // an empty text that every block passed.
    if (checked)
        *checked = rules != 0;
    if (rules == 0)
        return CString();
    for (CObject* o : doc.m_blockList) {
        // The cast is unchecked, so the block list may hold nothing but CBlockObj objects.
        const auto* b = static_cast<const CBlockObj*>(o);
        CString finding;
        if (rules == 1)
            finding = OlderSeriesFinding(b, itemText);
        else if (rules == 2 && Is(b, "CBlockWIFI"))
            finding = Fmt(u"B%04d%s : Not supported!", b->m_nNumber - 9000, GetBlockKindName(b->m_nType).GetString());
        else if (rules == 3)
            finding = NewestSeriesFinding(b);
        // Stops at the first finding in list order; further blocks may break rules too and show up
        // only when the check is run again.
        if (!finding.IsEmpty())
            return finding;
    }
    return CString();
}

void ApplyHardwareSeries(CZorelDoc& doc, WORD machineType)
{
    CString name;
    WORD version = 0;
    // An unknown machine type leaves the document, the palette and the shown name as they were.
    if (GetSeriesNameOf(machineType, &name, &version) < 0)
        return;
    GetDocumentShell().ShowSeriesName(name);
    GetEditorShell().RefreshPalettePage();
    doc.m_Machine.strSeriesName = name;
    doc.m_Machine.MachineType = machineType;
    doc.m_Machine.MachineVersion = version;
    GetDocumentShell().SetCurrentMachineType(machineType);
    // GetNextView advances the position itself. Views that are not diagram views are skipped, and
    // the others drop whatever edit mode they were in.
    for (POSITION pos = doc.GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CDiagramViewBase*>(doc.GetNextView(pos)))
            view->m_nEditMode = EDIT_MODE_SELECT;

    // The boundary is Kelda's machine type, so of the series in the table above only Tovak and
    // Brisa take this branch.
    if (machineType < 0x5188) {
        for (CObject* o : doc.m_blockList)
            if (auto* b = static_cast<CBlockObj*>(o); Is(b, "CBlockMR"))
                b->m_nPar[8] = 0;
        for (CommPortRecord& port : doc.m_ComPorts)
            if (port.nValues[3] >= 10)
                port.nValues[3] = 3;
    } else {
        for (CObject* o : doc.m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (Is(b, "CBlockAWDOG")) {
                double second = 0;
                if (b->GetKindValue(KindValue::SetB, &second))
                    b->SetKindValue(KindValue::SetA, second);
            } else if (Is(b, "CBlockMR") || Is(b, "CBlockTCPMR")) {
                if (Is(b, "CBlockMW") && b->m_nSource[8] != 57) {
                    b->m_nSource[8] = 57;
                    b->m_nSource[9] = SRC_END;
                }
                b->m_nPar[8] = 0;
            } else if (Is(b, "CBlockYT")) {
                b->ParOnYear() = 2000;
                b->ParOffYear() = 2099;
                b->ParYearly() = 1;
                b->ParPulse() = 0;
            } else if (Is(b, "CBlockSREG")) {
                b->m_nPar[kParShiftRegisterIndex] = 0;
            }
        }
        CByteArray& fast = doc.m_Settings.HighSpeedInputs;
        // Only an array of exactly four entries is extended. The first four keep their values and
        // the new ones are set to 0 explicitly; an array of any other size is left alone.
        if (fast.GetSize() == 4) {
            fast.SetSize(8);
            for (INT_PTR i = 4; i < 8; ++i)
                fast.SetAt(i, 0);
        }
    }
    // Comes last because the steps above may have changed block parameters and sources.
    doc.UpdateCodeLengths();
}
