/*
 * Maps numeric block type codes to class names, to limit messages and to sizes in the editor. The
 * class table is built once on first use and then binary searched, so its ascending order is what
 * makes every lookup work. The limit texts sit in a separate constant array that is scanned from
 * the start, and a code may appear in one table without the other: 885 has a limit text but no
 * class name.
 */
#include "editor/blocktypes.h"

#include "blocks/ladder.h"
#include "editor/viewbase.h"
#include "editor/zorelview_ids.h"
#include "platform/afx.h"

#include <algorithm>

namespace {

// Entries must be appended in ascending type order, because nothing sorts the table afterwards and
// BlockClassNameOf searches it by halves.
std::vector<BlockClassEntry> BuildTable()
{
    std::vector<BlockClassEntry> t;
    // Numbers the names consecutively from first: the 14 names from 400 take 400 to 413. A name
    // added or removed mid-list shifts the code of each one after it, so a gap in the codes needs
    // a new run.
    const auto run = [&t](int first, std::initializer_list<const char*> names) {
        int type = first;
        for (const char* n : names)
            t.push_back({type++, n});
    };
    for (int type = kAndType; type <= kNotType; ++type)
        t.push_back({type, "CBlockLogic"});
    run(400, {"CBlockDPR", "CBlockDDR", "CBlockMPLR", "CBlockPLR", "CBlockCPG", "CBlockRPR", "CBlockAPG",
              "CBlockRG", "CBlockSLS", "CBlockMFS", "CBlockWT", "CBlockYT", "CBlockAC", "CBlockSW"});
    t.push_back({600, "CBlockIn"});
    // Starts at 602 because 601 has no class here, though it does have a limit text.
    run(602, {"CBlockShift", "CBlockLow", "CBlockHigh", "CBlockOut", "CBlockOpenX", "CBlockFlag",
              "CBlockAnalogIn", "CBlockAnalogOut", "CBlockAnalogFlag", "CBlockFKey", "CBlockRM", "CBlockRAM"});
    run(700, {"CBlockMake", "CBlockBreak", "CBlockAContact", "CBlockRelayCoil", "CBlockInvOut", "CBlockAOutLAD"});
    run(800, {"CBlockCOUNTER", "CBlockHCOUNTER", "CBlockTHTRG", "CBlockACOMP", "CBlockATHTRG", "CBlockAAMP",
              "CBlockAWDOG", "CBlockADTRG", "CBlockLR", "CBlockPR", "CBlockMSGTEXT"});
    // Code 811 is left out, so a lookup of it gives null; this run covers 812 to 856.
    run(812, {"CBlockSREG", "CBlockMR", "CBlockMW", "CBlockAMATH", "CBlockAMUX", "CBlockARAMP", "CBlockPI",
              "CBlockPWM", "CBlockAFILTER", "CBlockMAXMIN", "CBlockAVGVAL", "CBlockMATHERR", "CBlockWIFIIn",
              "CBlockWIFIOut", "CBlockWIFIAI", "CBlockWIFIAOut", "CBlockTCPMR", "CBlockTCPMW", "CBlockBoolean",
              "CBlockTDT", "CBlockBCD", "CBlockBIN", "CBlockROL", "CBlockROR", "CBlockSHL", "CBlockSHR",
              "CBlockANDM", "CBlockORM", "CBlockNOTM", "CBlockNANDM", "CBlockNORM", "CBlockXORM",
              "CBlockARRMXIV", "CBlockACMXIV", "CBlockRAND", "CBlockMEM", "CBlockENCODER", "CBlockSMC",
              "CBlockSMCE", "CBlockPTO", "CBlockPTOE", "CBlockSEG", "CBlockWORD2BIT", "CBlockUDC",
              "CBlockCRC16"});
    run(860, {"CBlockODD", "CBlockEVEN", "CBlockMOD", "CBlockREM", "CBlockLOG", "CBlockSQRT", "CBlockABS",
              "CBlockGCD", "CBlockLCM", "CBlockPOW2", "CBlockEXP", "CBlockFIX", "CBlockROUND", "CBlockSIN",
              "CBlockCOS", "CBlockTAN", "CBlockCOT", "CBlockSEC", "CBlockCSC", "CBlockQUAD"});
    run(887, {"CBlockABPO", "CBlockMOV", "CBlockPowerMeter", "CBlockConst"});
    t.push_back({911, "CBlockDataLog"});
    return t;
}

struct LimitText {
    int type;
    UINT id;
};

// Order is free here, as the lookup is linear: 705 stands beside 609 because both show the same
// text.
constexpr LimitText kLimitTexts[] = {
    {600, IDS_LIMIT_INPUTS},         {601, IDS_LIMIT_CURSORS},          {602, IDS_LIMIT_SHIFTS},
    {603, IDS_LIMIT_STATUS_LOWS},    {604, IDS_LIMIT_STATUS_HIGHS},     {605, IDS_LIMIT_OUTPUTS},
    {606, IDS_LIMIT_OPEN_CONNECTORS}, {607, IDS_LIMIT_FLAGS},           {608, IDS_LIMIT_ANALOG_INPUTS},
    {609, IDS_LIMIT_ANALOG_OUTPUTS}, {705, IDS_LIMIT_ANALOG_OUTPUTS},   {610, IDS_LIMIT_ANALOG_FLAGS},
    {611, IDS_LIMIT_FUNCTION_KEYS},  {612, IDS_LIMIT_RETENTIVE_FLAGS},  {613, IDS_LIMIT_RETENTIVE_ANALOG_FLAGS},
    {700, IDS_LIMIT_MAKE_CONTACTS},  {701, IDS_LIMIT_BREAK_CONTACTS},   {702, IDS_LIMIT_ANALOG_CONTACTS},
    {703, IDS_LIMIT_RELAY_COILS},    {704, IDS_LIMIT_RELAY_COILS},      {810, IDS_LIMIT_MESSAGE_TEXTS},
    {812, IDS_LIMIT_SHIFT_REGISTERS}, {820, IDS_LIMIT_ANALOG_FILTERS},  {885, IDS_LIMIT_MQTT_PUBLISH},
    {886, IDS_LIMIT_MQTT_SUBSCRIBE}, {911, IDS_LIMIT_DATA_LOG},
};

} // namespace

const std::vector<BlockClassEntry>& BlockClassTable()
{
    static const std::vector<BlockClassEntry> table = BuildTable();
    return table;
}

const char* BlockClassNameOf(int type)
{
    const auto& t = BlockClassTable();
    // Finds the first entry not below the code, which for a gap is the next class: 811 lands on
    // 812. The equality test below turns that into null, as the end test does for codes above 911.
    auto it = std::lower_bound(t.begin(), t.end(), type,
                               [](const BlockClassEntry& e, int code) { return e.type < code; });
    return it != t.end() && it->type == type ? it->className : nullptr;
}

bool IsCountLimitedFunctionType(int type)
{
    return type == kMessageTextType || type == kShiftRegisterType || type == kAnalogFilterType ||
           type == kMqttPublishType || type == kMqttSubscribeType;
}

UINT KindLimitStringId(int type)
{
    for (const LimitText& l : kLimitTexts)
        if (l.type == type)
            return l.id;
    return 0;
}

void ShowKindLimitText(int type)
{
    // An id of 0 means the kind has no text of its own and falls through to the general block
    // limit.
    if (const UINT id = KindLimitStringId(type)) {
        AfxMessageBox(id, MB_ICONERROR | MB_OK);
        return;
    }
    CString format, text;
    format.LoadString(IDS_BLOCK_LIMIT);
    // The loaded string serves as the format, so its placeholder must suit kMaxFunctionBlocks.
    text.Format(format, kMaxFunctionBlocks);
    AfxMessageBox(text, MB_ICONERROR | MB_OK);
}

CSize BlockOwnSize(const CBlockObj* block)
{
    if (block->IsKindOf(RUNTIME_CLASS(CBlockMale)) || block->IsKindOf(RUNTIME_CLASS(CBlockFemale)))
        return CSize(kJumpConnectorWidth, kJumpConnectorHeight);
    // Only a count of exactly four gives 40; any other count, larger ones included, gives 36.
    return CSize(25, block->m_nInputs == 4 ? 40 : 36);
}
