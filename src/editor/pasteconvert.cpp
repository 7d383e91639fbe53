// The gate of every paste: may the clip's blocks and lines live in this
// diagram, given the language, module series and program version of the
// program they were copied from? It only answers and writes the refusal.
#include "blocks/connectors.h"
#include "blocks/parwords.h"
#include "document/kindseams.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "editor/clipdata.h"
#include "editor/viewbase.h"

namespace {

// The arguments go by value into a printf-style format, so their number and types must match the
// placeholders, and a CString has to be handed over as GetString().
CString Formatted(const char16_t* format, auto... args) { return CString::Formatted(format, args...); }

// Findings of one call: language findings list the blocks, a feature
// finding replaces the text with its own.
struct Findings {
    CString text;
    int language = 0;
    int feature = 0;
    void Language(const CString& operand, const CString& kind)
    {
        // Each entry brings its own leading line break and the headline put before the list ends
        // with one too, so a blank line separates the two.
        text += Formatted(u"\n-%s%s", operand.GetString(), kind.GetString());
        ++language;
    }
    void Feature(const CString& message)
    {
        // This assigns instead of appending: when several blocks have such a finding, the last one
        // in m_selBlocks order is the one left in the text.
        text = message;
        ++feature;
    }
};

// The newer-function group of the common rules.
bool IsNewerFunction(const CBlockObj* b)
{
    const int t = b->m_nType;
    // The tests mix runtime classes, type codes and class names, and one match is enough. A block
    // that matches skips the checks of single settings that PasteConvert makes for the older
    // functions.
    return b->IsKindOf(RUNTIME_CLASS(CBlockFKey)) || t == kAstronomicalClockType || t == kStopwatchType ||
           InRange(t, kNewerTypeFirst, kNewerTypeLast) || b->IsKindOfName("CBlockDataLog") ||
           b->IsKindOfName("CBlockMSGTEXT") || InRange(t, kMqttTypeFirst, kLateTypeLast);
}

} // namespace

// Returns TRUE when the clip may be pasted, else FALSE with the reason in *text. The clip's
// objects must already be in m_selBlocks and m_selLines. *takeLines is written in one case, when
// the user agrees to paste without connections, so the caller has to set it beforehand.
BOOL CDiagramViewBase::PasteConvert(const ClipSource& source, CString* text, BOOL* takeLines)
{
    CZorelDoc* doc = GetZorelDoc();
    const bool targetLad = doc->m_nMode == DOC_MODE_LAD;
    const bool sourceLad = source.nMode == DOC_MODE_LAD;
    // The high byte of the machine type is the series: 0x5288 gives 0x52.
    const BYTE sourceSeries = static_cast<BYTE>(source.machine.MachineType >> 8);
    const BYTE targetSeries = doc->GetSeriesByte();
    const bool newer = source.machine.MachineVersion > doc->m_Machine.MachineVersion;
    // Only crossing the 0x53 border counts: 0x53 to 0x52 is a step down here, 0x52 to 0x51 is not.
    const bool stepDown = sourceSeries >= 0x53 && targetSeries < 0x53;
    // This compares the whole type, not the series byte, so a move from 0x5288 to another machine
    // of series 0x52 counts as well.
    const bool wifiAway = source.machine.MachineType == 0x5288 && doc->m_Machine.MachineType != 0x5288;

    // Lines: a line end that names no pasted block, or the rail's -1, is the rail.
    if (!m_selLines.IsEmpty()) {
        bool railLine = false;
        for (CObject* o : m_selLines) {
            auto* l = static_cast<CConnectLineObj*>(o);
            railLine = railLine || l->m_nBlock1 == BLOCK_NUMBER_RAIL || l->m_nBlock2 == BLOCK_NUMBER_RAIL;
        }
        // The line rules run before the block rules, so a Yes here does not settle the paste: the
        // blocks can still be refused below. On any other answer the question itself becomes the
        // refusal text.
        if (targetLad && !sourceLad) {
            const CString question =
                u"Cannot transfer connections from FBD to LAD.\nPaste the clipboard content without connections?";
            if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                *text = question;
                return FALSE;
            }
            *takeLines = FALSE;
        } else if (sourceLad && railLine) {
            *text = targetLad ? u"Only texts can be copied(Line connects with Power Bus cannot be copied!)"
                              : u"Only texts can be copied";
            // A single rail line refuses the whole clip, for a ladder target and for a function
            // block target. Ladder lines that run between blocks pass this step.
            return FALSE;
        }
    }

    // The loop goes through all blocks before anything is refused, so that a language refusal can
    // list them together.
    Findings f;
    for (CObject* o : m_selBlocks) {
        auto* b = static_cast<CBlockObj*>(o);
        const int t = b->m_nType;
        const CString kind = GetBlockKindName(t);
        // Function blocks are shown with 9000 taken off their number: 9012 reads B0012.
        const int fb = b->m_nNumber - 9000;
        const auto language = [&] { f.Language(doc->GetOperandName(b), kind); };
        // The area code that counts is 2 for a read block but 3 for a write block. A block without
        // the IModbusLocalArea interface passes.
        const auto modbusRetentive = [&] {
            const auto* area = dynamic_cast<const IModbusLocalArea*>(b);
            return stepDown && area && ((t == kModbusReadType && area->GetLocalDataArea() == 2) ||
                                        (t == kModbusWriteType && area->GetLocalDataArea() == 3));
        };
        // Each type handled in the two language branches ends in continue, so it reaches neither
        // the common rules nor the RM/RAM test at the end of the loop.
        if (targetLad) {
            if (InRange(t, kConnectorTypeFirst, kConnectorBandLast) || t == kAndType || t == kNandType ||
                t == kOrType || t == kNorType || t == kXorType || t == kNotType) {
                language();
                continue;
            }
            // A contact is refused only when all three tests hold. One whose reference the source
            // does not report as present passes, since the paste takes nothing away from it.
            if (InRange(t, kContactTypeFirst, kContactTypeLast)) {
                // Reading a block of the source that neither comes along nor is here.
                if (source.IsPresentRef(b->m_nRefNumber) && !FindPastedBlock(b->m_nRefNumber) &&
                    !doc->GetBlockByNumber(b->m_nRefNumber))
                    language();
                continue;
            }
            // The contact range is tested before this one. What is left of the ladder types is
            // judged by its reference: on a step down it may not name a retentive flag, digital or
            // analog.
            if (InRange(t, kCoilTypeFirst, kLadderTypeLast)) {
                if (stepDown && (InRange(b->m_nRefNumber, kRetentiveFlagFirst, kRetentiveFlagLast) ||
                                 InRange(b->m_nRefNumber, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast)))
                    language();
                continue;
            }
            if (t == kModbusReadType || t == kModbusWriteType) {
                if (modbusRetentive())
                    f.Feature(Formatted(u"B%04d%s : The RM/RAM function is not available!", fb, kind.GetString()));
                continue;
            }
            if (InRange(t, kWifiTypeFirst, kWifiTypeLast)) {
                if (wifiAway)
                    language();
                continue;
            }
        } else {
            if (InRange(t, kLadderTypeFirst, kLadderTypeLast)) {
                language();
                continue;
            }
            if (InRange(t, kWifiTypeFirst, kWifiTypeLast)) {
                if (wifiAway)
                    language();
                continue;
            }
            if (t == kModbusReadType || t == kModbusWriteType) {
                if (modbusRetentive())
                    f.Feature(Formatted(u"B%04d%s : The RM/RAM function is not available!", fb, kind.GetString()));
                continue;
            }
        }

        // Common rules; the first that applies decides.
        if (IsNewerFunction(b)) {
            // A newer source version refuses the whole group, whatever the settings. The finer
            // step-down checks below therefore apply when the version is equal or older.
            if (newer) {
                language();
            } else if (stepDown) {
                if (t == kModbusTcpReadType || t == kModbusTcpWriteType || InRange(t, kMqttTypeFirst, kLateTypeLast)) {
                    language();
                } else if ((t == kArrayMaxMinAvgType && b->m_nPar[6] == 3) ||
                           (b->IsKindOfName("CBlockUDC") && (b->m_nPar[20] == 1 || b->m_nPar[21] == 3)) ||
                           (b->IsKindOfName("CBlockCRC16") && b->m_nPar[6] == 1)) {
                    f.Feature(Formatted(u"B%04d%s : The RAM(Analog Retentive Flag) function is not available!", fb,
                                        kind.GetString()));
                } else if (auto* log = dynamic_cast<IDataLogItems*>(b)) {
                    // The search stops at the first retentive item, as one finding per log is
                    // enough. Logs are shown with 8950 taken off their number, so 8951 reads L1.
                    for (int i = 0; i < log->GetItemCount(); ++i) {
                        const int n = log->GetItemNumber(i);
                        const char16_t* what = InRange(n, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast)
                                                   ? u"RAM(Analog Retentive Flag)"
                                               : InRange(n, kRetentiveFlagFirst, kRetentiveFlagLast)
                                                   ? u"RM(Retentive Flag)"
                                                   : nullptr;
                        if (what) {
                            f.Feature(Formatted(u"L%d%s : The %s function is not available!", b->m_nNumber - 8950,
                                                kind.GetString(), what));
                            break;
                        }
                    }
                }
            }
        } else if (newer) {
            // The limits below test m_nNumber, while the labels are built from r: 50 reads S3.2 as
            // a shift bit (16 per group) and I118 as an input (32 per group). Inputs in the upper
            // 16 of each 32 and outputs in the upper 8 of each 16 are refused.
            const int r = b->m_nRefNumber;
            CString finding;
            if (b->IsKindOf(RUNTIME_CLASS(CBlockShift)) && b->m_nNumber >= kNewerShiftBitFirst)
                finding = Formatted(u"S%d.%d %s : Block number too high!", r / 16, r % 16, kind.GetString());
            else if (b->IsKindOf(RUNTIME_CLASS(CBlockIn)) && (b->m_nNumber - kInputFirst) % 32 >= 16)
                finding = Formatted(u"%s%d%d %s : Block number too high!", u"I", r / 32, r % 32, kind.GetString());
            else if (b->IsKindOf(RUNTIME_CLASS(CBlockOut)) && (b->m_nNumber - kOutputFirst) % 16 >= 8)
                finding = Formatted(u"%s%d%d %s : Block number too high!", u"Q", r / 16, r % 16, kind.GetString());
            else if (b->IsKindOfName("CBlockWT") && b->m_nPar[1] != 0)
                finding = Formatted(u"B%04d : The pulse function is not available", fb);
            else if (b->IsKindOfName("CBlockYT")) {
                // The years are tested first, then the mode, then the pulse setting, so a block
                // with several faults reports the first of them.
                if (b->m_nPar[4] != 2000 || b->m_nPar[3] != 2099)
                    finding = Formatted(u"B%04d:Year range function is not available. On year must be  %d and Off "
                                        u"year must be %d.",
                                        fb, 2000, 2099);
                else if (b->m_nPar[2] == 0)
                    finding = Formatted(u"B%04d : Yearly mode must be selected.", fb);
                else if (b->m_nPar[1] != 0)
                    finding = Formatted(u"B%04d : The pulse function is not available", fb);
            } else if (b->IsKindOfName("CBlockCOUNTER") && b->m_nPar[5] != 0)
                finding = Formatted(u"B%04d%s : The start value cannot be used", fb, kind.GetString());
            else if (b->IsKindOfName("CBlockHCOUNTER") && (b->m_nPar[6] >= 1 || b->m_nPar[15] >= 1))
                finding = Formatted(u"B%04d%s : Cannot convert time to hours", fb, kind.GetString());
            else if (b->IsKindOfName("CBlockAWDOG")) {
                // Both thresholds must be readable before they are compared; if either call fails,
                // the block passes.
                double a = 0, c = 0;
                if (b->GetKindValue(KindValue::SetA, &a) && b->GetKindValue(KindValue::SetB, &c) && a != c)
                    finding = Formatted(u"B%04d%s : The two threshold settings must be equal", fb, kind.GetString());
            } else if (b->IsKindOfName("CBlockSREG") && b->m_nPar[kParShiftRegisterIndex] != 0)
                finding = Formatted(u"B%04d%s : Only the first shift register can be used.", fb, kind.GetString());
            if (!finding.IsEmpty())
                f.Feature(finding);
        }
        // This stands outside the chain above, so it applies whether or not the source version is
        // newer. For a ladder target the retentive flags are caught at the coils instead.
        if (!targetLad && stepDown && (b->IsKindOf(RUNTIME_CLASS(CBlockRM)) || b->IsKindOf(RUNTIME_CLASS(CBlockRAM))))
            language();
    }

    // Language findings are answered first; a feature refusal is given only when there are none.
    if (f.language > 0) {
        *text = CString(u"Insertion is not allowed.\nThe following Blocks are not available in the current "
                        u"programming language:\n") +
                f.text;
        return FALSE;
    }
    if (f.feature > 0) {
        *text = CString(u"Insufficient Resources to paste the blocks.\n") + f.text;
        return FALSE;
    }
    return TRUE;
}
