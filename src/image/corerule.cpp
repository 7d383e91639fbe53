/*
 * Builds a program image from the open document. AllocateImage sizes and presets the buffers, then
 * Compile indexes and sorts the blocks, lets CheckProgram reject what cannot fit, and writes
 * function entries, connector inputs, names and settings into them. MakeRegisterCopies turns the
 * finished bytes into words afterwards. The encoders share the running positions for code, texts
 * and names, so blocks must be encoded in number order. Failures go through Refuse, which records
 * the reason and the block and returns false, so that each caller can stop at once.
 */
#include "image/corerule.h"

#include "blocks/blockobj.h"
#include "blocks/connectline.h"
#include "blocks/ladder.h"
#include "blocks/kinds/analog.h"
#include "blocks/kinds/comm.h"
#include "blocks/kinds/datalog.h"
#include "blocks/kinds/latekinds.h"
#include "blocks/kinds/timers.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "image/imagecodes.h"
#include "image/msgtextcodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace image;

namespace {

// Holds the one encoder shared by all instances of the rule. It starts empty, and
// EncodeFunctionBlock falls back to EncodeMessageText while it is.
MessageTextEncoder& TextEncoder()
{
    static MessageTextEncoder encoder;
    return encoder;
}

bool IsNewer(BYTE series) { return series >= NEWER_SERIES; }

// The connector kinds whose input goes into a settings region.
struct ConnectorRegion {
    // A block of this type with number n owns word n - first of the region, so 607 with number
    // 1319 is word 3 of F, at byte 6.
    int type;
    int first;
    const char* region;
};
constexpr ConnectorRegion kConnectorRegions[] = {
    {605, 600, "E"},  {607, 1316, "F"}, {606, 4800, "H"},  {609, 4230, "G1"},
    {610, 4288, "G2"}, {612, 23000, "RM"}, {613, 24000, "RAM"},
};
// Returns null for a type outside the table. EncodeConnectorInput relies on Compile listing only
// types that have a row here.
const ConnectorRegion* ConnectorRegionOf(int type)
{
    for (const ConnectorRegion& r : kConnectorRegions)
        if (r.type == type)
            return &r;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- allocation

CZorelCoreRule::CZorelCoreRule() = default;

void CZorelCoreRule::SetMessageTextEncoder(MessageTextEncoder encoder) { TextEncoder() = std::move(encoder); }
void CZorelCoreRule::SetClock(std::function<void(SYSTEMTIME*)> clock) { ClockSource() = std::move(clock); }

// A function-local static, so a clock set once serves every instance; the reference lets SetClock
// replace it in place.
std::function<void(SYSTEMTIME*)>& CZorelCoreRule::ClockSource()
{
    static std::function<void(SYSTEMTIME*)> clock;
    return clock;
}

// AllocateImage, CheckProgram and EncodeFunctionBlock all take their lengths from here, so a
// changed length moves the buffer size, the size check and the code position together.
int CZorelCoreRule::CodeLengthOf(int type, BYTE series)
{
    const bool newer = IsNewer(series);
    if (!HasCodeWord(type))
        return 0;
    // These kinds are settled before the range and the table below, so a length given here wins
    // over any row that also covers the type. A shift register takes 16 bytes on the newer series
    // and 12 on the older.
    switch (type) {
    case kXorType: return 8;
    case kNotType: return 4;
    case kYearlyTimerType: return newer ? 14 : 8;
    case kShiftRegisterType: return newer ? 16 : 12;
    case kModbusWriteType: return newer ? 22 : 18;
    default: break;
    }
    if (InRange(type, kLogicTypeFirst, kFourInputGateLast))
        return 12;
    struct Row {
        int first, last, length;
    } static constexpr rows[] = {
        {400, 400, 8},   {401, 403, 12},  {404, 404, 8},   {405, 405, 16},  {406, 408, 12},  {409, 409, 16},
        {410, 410, 20},  {412, 413, 16},  {800, 801, 24},  {802, 802, 16},  {803, 803, 24},  {804, 804, 16},
        {805, 805, 12},  {806, 806, 20},  {807, 807, 16},  {808, 808, 8},   {809, 809, 12},  {810, 810, 8},
        {813, 813, 18},  {815, 816, 20},  {817, 818, 28},  {819, 819, 24},  {820, 820, 8},   {821, 823, 16},
        {824, 827, 12},  {828, 829, 28},  {830, 830, 16},  {831, 833, 8},   {834, 843, 8},   {844, 845, 12},
        {846, 846, 8},   {847, 847, 12},  {848, 848, 24},  {849, 849, 16},  {850, 850, 22},  {851, 851, 12},
        {852, 852, 18},  {853, 853, 10},  {854, 854, 10},  {855, 855, 24},  {856, 856, 12},  {860, 863, 8},
        {864, 865, 12},  {866, 868, 8},   {869, 870, 12},  {871, 872, 8},   {873, 878, 12},  {879, 879, 20},
        {887, 889, 22},  {890, 890, 10},
    };
    // Both ends of a row are inclusive: 402 lies in 401 to 403 and gives 12. A type in a gap, such
    // as 411, matches nothing and ends at 0.
    for (const Row& r : rows)
        if (type >= r.first && type <= r.last)
            return r.length;
    return 0;
}

void CZorelCoreRule::AllocateImage(int flags, int nMsgTexts)
{
    // Clearing fills only the settings register copy and returns early, so the byte buffers keep
    // whatever they held and Compile cannot count on them after this.
    if (flags & ALLOCATE_CLEAR) {
        m_nCodeSize = CLEAR_IMAGE_BYTES;
        const std::vector<BYTE> clear = MakeClearImage();
        m_RegSettings = ToRegisters(clear.data(), clear.size());
        return;
    }
    // Only function blocks (class 2) add to the total. A kind without a known length counts with
    // the size stored in the block, since refusing it is left to CheckProgram.
    if (flags & ALLOCATE_COMPILE) {
        int total = 0;
        if (m_pDoc) {
            const BYTE series = m_pDoc->GetSeriesByte();
            for (CObject* o : m_pDoc->m_blockList) {
                auto* b = static_cast<CBlockObj*>(o);
                if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2)
                    total += CodeLengthOf(b->m_nType, series) ? CodeLengthOf(b->m_nType, series) : b->m_wDeviceSize;
            }
        }
        m_nCodeSize = CodeRegionSize(total);
    }
    if (flags & ALLOCATE_UPLOAD)
        BuildParameterNames(); // the decoder names the logged parameters
    m_Settings.assign(SETTINGS_BYTES, 0xFF);
    InitSettingsSegment(m_Settings.data());
    // For an upload the size was set from outside, so it is clamped: a negative size gives an
    // empty buffer and a too large one stops at CODE_MAX_BYTES. m_nCodeSize itself stays as it
    // was.
    m_Code.assign(static_cast<size_t>(std::clamp(m_nCodeSize, 0, CODE_MAX_BYTES)), 0xFF);
    m_nMsgTexts = std::max(nMsgTexts, 0);
    m_MsgText.assign(static_cast<size_t>(m_nMsgTexts) * MSG_TEXT_BLOCK_BYTES, 0xFF);
    for (int i = 0; i < m_nMsgTexts; ++i)
        InitMessageTextBlock(m_MsgText.data() + static_cast<size_t>(i) * MSG_TEXT_BLOCK_BYTES);
    m_nTextCounter = 0;
}

// Takes a snapshot: bytes changed after this call do not reach the register copies until it is
// called again.
void CZorelCoreRule::MakeRegisterCopies()
{
    m_RegSettings = ToRegisters(m_Settings.data(), m_Settings.size());
    m_RegCode = ToRegisters(m_Code.data(), m_Code.size());
    m_RegMsgText = ToRegisters(m_MsgText.data(), m_MsgText.size());
}

// The pointer goes straight into m_Settings or m_Code, so it must not be kept across
// AllocateImage, which reassigns both. An unknown name gives null.
BYTE* CZorelCoreRule::Region(const char* name)
{
    const ImageRegion* r = FindImageRegion(name);
    if (!r)
        return nullptr;
    return (r->segment == 0 ? m_Settings.data() : m_Code.data()) + r->offset;
}

// ---------------------------------------------------------------- refusals

bool CZorelCoreRule::Refuse(CBlockObj* block, const CString& why)
{
    // Zero stands for the program as a whole. With a block, the reason is prefixed by its operand
    // name, or by its number when it has no name.
    m_nErrorBlock = block ? block->m_nNumber : 0;
    if (block && m_pDoc) {
        CString name = m_pDoc->GetOperandName(block);
        if (name.IsEmpty())
            name.Format(u"%d", block->m_nNumber);
        m_strError = name + u": " + why;
    } else {
        m_strError = why;
    }
    return false;
}

// Searches the index that Compile fills, so it finds nothing before a compile has built it.
CBlockObj* CZorelCoreRule::Find(int number) const
{
    auto it = m_index.find(number);
    return it == m_index.end() ? nullptr : it->second;
}

// Turns the k-th block reference into an entry index: a reference to block 9005 yields 5. The
// target must be a function block with a code word. k counts from 0, while the message counts from
// 1.
bool CZorelCoreRule::RefNumber(CBlockObj* b, int k, int* out)
{
    const CBlockObj* ref = Find(b->m_nRefBlock[k]);
    if (!ref || CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(ref->m_nType)) != 2 ||
        !HasCodeWord(ref->m_nType)) {
        CString why;
        why.Format(u"parameter %d refers to block %d, which the program has not", k + 1, b->m_nRefBlock[k]);
        return Refuse(b, why);
    }
    *out = ref->m_nNumber - FIRST_FUNCTION_NUMBER;
    return true;
}

bool CZorelCoreRule::OperandOf(CBlockObj* user, int number, bool inverted, WORD* out)
{
    // Each turn either yields an operand, refuses, or steps back through one pair of jump
    // connectors. The limit of 64 ends a chain of connectors that leads back to itself.
    for (int hops = 0; hops < 64; ++hops) {
        CBlockObj* src = Find(number);
        if (!src) {
            CString why;
            why.Format(u"an input is wired to block %d, which the program has not", number);
            return Refuse(user, why);
        }
        const bool male = src->IsKindOf(RUNTIME_CLASS(CBlockMale));
        if (male || src->IsKindOf(RUNTIME_CLASS(CBlockFemale))) {
            // The two halves of a jump are paired by number, 2000 apart. The search goes on from
            // the block at the start of the line entering the partner, so the operand names the
            // real signal source and not the connector.
            const int partnerNumber = male ? number + 2000 : number - 2000;
            CBlockObj* partner = Find(partnerNumber);
            if (!partner)
                return Refuse(user, u"an input comes from a jump connector without partner");
            CConnectLineObj* line = m_pDoc->FindLineForConnector(partner);
            if (!line)
                return Refuse(user, u"an input comes from a jump connector whose partner has no line entering it");
            number = line->m_nBlock1;
            continue;
        }
        const OperandKind* kind = OperandKindOfType(src->m_nType);
        // The index counts from the first number of the kind. It must lie within the kind's size
        // and also within 0x3FF, the largest index accepted for an operand.
        const int index = kind ? number - kind->first : -1;
        if (!kind || index < 0 || index >= kind->size || index > 0x3FF) {
            CString why;
            why.Format(u"an input comes from block %d, which the module cannot read", number);
            return Refuse(user, why);
        }
        *out = MakeOperand(kind->kind, index, inverted);
        return true;
    }
    return Refuse(user, u"an input runs through a loop of jump connectors");
}

// The program as a whole: what the module's image can hold.
bool CZorelCoreRule::CheckProgram()
{
    const BYTE series = m_pDoc->GetSeriesByte();
    int texts = 0, named = 0, total = 0;
    for (size_t i = 0; i < m_functions.size(); ++i) {
        CBlockObj* b = m_functions[i];
        if (!HasCodeWord(b->m_nType))
            return Refuse(b, u"this kind has no code on the module");
        // m_functions is sorted by number, so the block at position i must be 9000 + i. Blocks
        // 9000, 9001 and 9003 are refused at 9003, because 9002 was expected. This lets an entry
        // index be computed from a block number by subtraction.
        if (b->m_nNumber != FIRST_FUNCTION_NUMBER + static_cast<int>(i)) {
            CString why;
            why.Format(u"function blocks must be numbered from 9000 without gaps; %d was expected here",
                       FIRST_FUNCTION_NUMBER + static_cast<int>(i));
            return Refuse(b, why);
        }
        const int length = CodeLengthOf(b->m_nType, series);
        // The document sizes the three kinds that change with the series by
        // the machine type; either size names the kind, the series decides.
        if (b->m_wDeviceSize != CodeLengthOf(b->m_nType, 0x11) &&
            b->m_wDeviceSize != CodeLengthOf(b->m_nType, NEWER_SERIES)) {
            CString why;
            why.Format(u"code length %d where its kind has %d", static_cast<int>(b->m_wDeviceSize), length);
            return Refuse(b, why);
        }
        if (b->m_nKindWord > BLOCK_PIN_COUNT)
            return Refuse(b, u"more slots than the block has pins");
        // The sums gathered in this loop are held against the module's limits below, before
        // anything is written.
        total += length;
        if (b->m_nType == kMessageTextType)
            ++texts;
        if (!b->m_strName.IsEmpty())
            ++named;
    }
    if (static_cast<int>(m_functions.size()) > MAX_FUNCTION_BLOCKS)
        return Refuse(nullptr, u"the program has more than 1024 function blocks");
    if (total > CODE_MAX_BYTES)
        return Refuse(nullptr, u"the program's code is longer than the module's 24576 bytes");
    if (texts > (IsNewer(series) ? MAX_NEWER_TEXTS : MAX_OLDER_TEXTS)) {
        CString why;
        why.Format(u"the module holds at most %d message texts", IsNewer(series) ? MAX_NEWER_TEXTS : MAX_OLDER_TEXTS);
        return Refuse(nullptr, why);
    }
    // Only the newer series writes texts to m_MsgText, one block per text, so the count given to
    // AllocateImage must cover them. Older texts go to region C instead.
    if (IsNewer(series) && texts > m_nMsgTexts)
        return Refuse(nullptr, u"the image was allocated for fewer message texts than the program has");
    // EncodeFunctionBlock steps through regions A and B without a check of its own, so this limit
    // is what bounds those writes.
    if (named > MAX_NAMED_BLOCKS)
        return Refuse(nullptr, u"more than 256 function blocks are named");
    if (m_pDoc->m_strProgramName.GetLength() > PROGRAM_NAME_BYTES)
        return Refuse(nullptr, u"the program name is longer than 16 characters");
    return true;
}

// ---------------------------------------------------------------- driver

BOOL CZorelCoreRule::Compile(const BYTE* id)
{
    // The counters and the last error start afresh, since the encoders only ever advance them.
    m_strError.Empty();
    m_nErrorBlock = 0;
    m_nNamedBlocks = 0;
    m_nTextCounter = 0;
    m_nCodePos = 0;
    // The settings size shows whether the buffers were allocated for compiling or upload; a rule
    // that has only been allocated for clearing fails here.
    if (!m_pDoc || m_Settings.size() != SETTINGS_BYTES)
        return Refuse(nullptr, u"no image to compile into");

    // One pass over the block list: an index by number, and the lists by kind.
    m_index.clear();
    m_functions.clear();
    std::vector<CBlockObj*> lists[7]; // Q, M, X, AQ, AM, RM, RAM
    CBlockObj* dataLog = nullptr;
    const int listOf[] = {605, 607, 606, 609, 610, 612, 613};
    for (CObject* o : m_pDoc->m_blockList) {
        auto* b = static_cast<CBlockObj*>(o);
        // emplace leaves the first block in place when the number is taken, and its false result
        // exposes the duplicate. Every later lookup by number depends on this uniqueness.
        if (!m_index.emplace(b->m_nNumber, b).second) {
            CString why;
            why.Format(u"two blocks carry the number %d", b->m_nNumber);
            return Refuse(b, why);
        }
        if (CZorelDoc::ClassifyTypeCode(static_cast<unsigned>(b->m_nType)) == 2) {
            m_functions.push_back(b);
            continue;
        }
        if (!dataLog && b->IsKindOf(RUNTIME_CLASS(CBlockDataLog)))
            dataLog = b;
        for (int i = 0; i < 7; ++i)
            if (b->m_nType == listOf[i])
                lists[i].push_back(b);
    }
    // Code order must follow the block numbers and not the order of the document's list, because
    // references are stored as number minus 9000.
    auto byNumber = [](const CBlockObj* a, const CBlockObj* b) { return a->m_nNumber < b->m_nNumber; };
    std::sort(m_functions.begin(), m_functions.end(), byNumber);
    for (auto& l : lists)
        std::sort(l.begin(), l.end(), byNumber);
    // Has to come before the encoders, which write at running offsets and trust the limits checked
    // here.
    if (!CheckProgram())
        return FALSE;

    for (CBlockObj* b : m_functions)
        if (!EncodeFunctionBlock(b))
            return FALSE;
    // Q, M, X, AQ followed by AM, RM, RAM.
    for (int i = 0; i < 7; ++i)
        for (CBlockObj* b : lists[i])
            if (!EncodeConnectorInput(b))
                return FALSE;

    EncodeNameRegions();
    TransferNetworkRegion(m_pDoc, 1);
    if (!EncodeSystemSettings(id))
        return FALSE;
    // Only the first data log found is encoded, and only for the newer series.
    if (dataLog && IsNewer(m_pDoc->GetSeriesByte()) && !EncodeDataLogBlock(dataLog, Region("DL")))
        return FALSE;
    return TRUE;
}

// ---------------------------------------------------------------- function blocks

bool CZorelCoreRule::EncodeFunctionBlock(CBlockObj* b)
{
    const BYTE series = m_pDoc->GetSeriesByte();
    if (!b->m_strName.IsEmpty()) {
        // The entry index in A and the name in B share the position m_nNamedBlocks, so the two
        // regions must be filled in step.
        PutWord(Region("A") + 2 * m_nNamedBlocks, static_cast<unsigned>(b->m_nNumber - FIRST_FUNCTION_NUMBER));
        BYTE* name = Region("B") + NAME_BYTES * m_nNamedBlocks;
        // Names longer than NAME_BYTES are cut and shorter ones padded, with a different pad byte
        // on each series. The newer series keeps the low byte of each character; the older one
        // goes through LcdCharCode, which gives 0 for a character it lacks.
        for (int i = 0; i < NAME_BYTES; ++i) {
            if (i < b->m_strName.GetLength())
                name[i] = IsNewer(series) ? static_cast<BYTE>(b->m_strName[i]) : LcdCharCode(b->m_strName[i]);
            else
                name[i] = IsNewer(series) ? 0x20 : 0x5B;
        }
        ++m_nNamedBlocks;
    }
    if (b->m_nType == kMessageTextType) {
        // The text counter picks the slot: the third text starts at byte 2560 of m_MsgText on the
        // newer series, or at byte 128 of region C on the older.
        BYTE* out = IsNewer(series) ? m_MsgText.data() + static_cast<size_t>(m_nTextCounter) * MSG_TEXT_BLOCK_BYTES
                                    : Region("C") + OLDER_TEXT_BYTES * m_nTextCounter;
        CString why;
        const bool ok = TextEncoder() ? TextEncoder()(*this, b, out, IsNewer(series), &why)
                                      : EncodeMessageText(*this, b, out, IsNewer(series), &why);
        if (!ok)
            return Refuse(b, why);
    }
    const int length = CodeLengthOf(b->m_nType, series);
    BYTE* at = m_Code.data() + m_nCodePos;
    if (!EmitEntry(b, at))
        return false;
    // Counted only after EmitEntry, so that the counter still gives this block's own text slot
    // while its entry is written.
    if (b->m_nType == kMessageTextType)
        ++m_nTextCounter;
    m_nCodePos += length;
    return true;
}

// ---------------------------------------------------------------- connectors

bool CZorelCoreRule::EncodeConnectorInput(CBlockObj* b)
{
    const ConnectorRegion* r = ConnectorRegionOf(b->m_nType);
    const int index = b->m_nNumber - r->first;
    // Each input takes one word, so the byte offset is twice the index and must stay below the
    // region's size.
    if (index < 0 || 2 * index >= RegionSize(r->region))
        return Refuse(b, u"its number lies outside its range");
    // An unwired input is no error; its word keeps the value the region was set up with.
    if (!b->IsWiredSource(0))
        return true;
    WORD code = 0;
    if (!OperandOf(b, b->m_nSource[0], false, &code))
        return false;
    PutWord(Region(r->region) + 2 * index, code);
    return true;
}
