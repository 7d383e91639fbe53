// The data log back from region DL: the block, its enable input, its
// retentivity and its records. A record names a group of connectors or one
// value of a function block; records that name function blocks are checked
// against the code region once it is read.
#include "image/imagedecode.h"

#include "blocks/kinds/datalog.h"
#include "blocks/msgtextitems.h"
#include "document/docshell.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "image/imagecodes.h"

namespace image {

namespace {

constexpr int DATALOG_TYPE = 911;
constexpr int DATALOG_NUMBER = 8950;
constexpr int RECORD_BYTES = 4;
constexpr int KIND_FUNCTION = 7;

// The kinds a record may log besides function blocks; their kind bytes are
// the operand kind codes.
bool IsConnectorRecordKind(int kind)
{
    switch (kind) {
    case 0: case 5: case 6: case 8: case 9: case 10: case 12: case 13:
        return true;
    default:
        return false;
    }
}

CString ConnectorRecordText(int kind, int v)
{
    switch (kind) {
    case 0: return CString::Formatted(u"I%d%02d-I%d%02d", v / 32, v % 32, v / 32, v % 32 + 7);
    case 5: return CString::Formatted(u"Q%d%02d-Q%d%02d", v / 16, v % 16, v / 16, v % 16 + 7);
    case 6: return CString::Formatted(u"M%d-M%d", v, v + 7);
    case 8: return CString::Formatted(u"AI%d%02d%s", v / 8, v % 8, GetBlockKindName(608).GetString());
    case 9: return CString::Formatted(u"AQ%d%02d%s", v / 4, v % 4, GetBlockKindName(609).GetString());
    case 10: return CString::Formatted(u"AM%d%s", v, GetBlockKindName(610).GetString());
    case 12: return CString::Formatted(u"RM%d-RM%d", v, v + 7);
    default: return CString::Formatted(u"RAM%d%s", v, GetBlockKindName(613).GetString());
    }
}

// The entry a function-block record names, and the value selected.
int RecordEntry(const BYTE* r) { return (r[3] & 0x0F) * 256 + r[2]; }
int RecordSelector(const BYTE* r) { return r[3] >> 4; }

} // namespace

bool CImageDecoder::DecodeDataLogBlock()
{
    const BYTE* region = m_rule.m_Settings.data() + RegionOffset("DL");
    if (region[dl::RETENTIVE] == 0xFF && region[dl::RETENTIVE + 1] == 0xFF)
        return true; // no data log
    const int count = GetWord(region + dl::COUNT);
    const int room = (RegionSize("DL") - dl::ITEMS) / RECORD_BYTES;
    if (count > MAX_DATALOG_ITEMS || count > room) {
        CString why;
        why.Format(u"a data log of %d records, more than the %d the region holds", count,
                   std::min(MAX_DATALOG_ITEMS, room));
        return Fail("DL", dl::COUNT, why);
    }
    CBlockObj* block = NewBlock(DATALOG_TYPE, DATALOG_NUMBER, 0);
    auto* log = dynamic_cast<CBlockDataLog*>(block);
    if (!block)
        return false;
    if (!log)
        return Fail("DL", -1, u"the data log's kind makes no data log");
    m_pDataLog = block;
    if (!DecodeInput(block, 0, GetWord(region + dl::ENABLE), false, "DL", dl::ENABLE))
        return false;
    block->m_bRetentive = GetWord(region + dl::RETENTIVE) != 0;

    std::vector<CDataLogItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int at = dl::ITEMS + RECORD_BYTES * i;
        const BYTE* r = region + at;
        CDataLogItem& item = items[static_cast<size_t>(i)];
        if (r[0] == KIND_FUNCTION) {
            // Named and checked once the code region is read.
            item.nNumber = FIRST_FUNCTION_NUMBER + RecordEntry(r);
            item.nParamIndex = RecordSelector(r);
            continue;
        }
        if (!IsConnectorRecordKind(r[0])) {
            CString why;
            why.Format(u"record %d has kind %d, which a data log does not record", i, r[0]);
            return Fail("DL", at, why);
        }
        const OperandKind* kind = OperandKindByCode(r[0]);
        const int v = GetWord(r + 2);
        if (!kind || v >= kind->size) {
            CString why;
            why.Format(u"record %d names index %d of a kind with %d", i, v, kind ? kind->size : 0);
            return Fail("DL", at + 2, why);
        }
        item.nNumber = kind->first + v;
        item.strName = ConnectorRecordText(r[0], v);
    }
    log->SetItems(std::move(items));
    return true;
}

bool CImageDecoder::DecodeDataLogRecords()
{
    auto* log = dynamic_cast<CBlockDataLog*>(m_pDataLog);
    if (!log)
        return true;
    const BYTE* region = m_rule.m_Settings.data() + RegionOffset("DL");
    std::vector<CDataLogItem> items = log->GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const int at = dl::ITEMS + RECORD_BYTES * static_cast<int>(i);
        const BYTE* r = region + at;
        CDataLogItem& item = items[i];
        if (r[0] != KIND_FUNCTION) {
            // A logged connector the program does not wire still belongs to
            // it: without the block the program could not be compiled again.
            if (!FindBlock(item.nNumber)) {
                const OperandKind* kind = OperandKindByCode(r[0]);
                if (!NewBlock(kind->type, item.nNumber, item.nNumber - kind->first))
                    return false;
            }
            continue;
        }
        const int entry = RecordEntry(r);
        if (entry >= m_nEntries) {
            CString why;
            why.Format(u"record %d names entry %d of %d", static_cast<int>(i), entry, m_nEntries);
            return Fail("DL", at, why);
        }
        // The record holds only the code byte; it is keyed as the code
        // region keys it (a gate's flags byte is 0).
        if (!TypeOfCodeByte(r[1])) {
            CString why;
            why.Format(u"record %d has code byte 0x%02X, which names no kind", static_cast<int>(i), r[1]);
            return Fail("DL", at + 1, why);
        }
        CBlockObj* b = FindBlock(item.nNumber);
        if (!b || (CodeWordTableValue(b->m_nType) >> 8) != r[1]) {
            CString why;
            why.Format(u"record %d names entry %d, which is of another kind", static_cast<int>(i), entry);
            return Fail("DL", at + 1, why);
        }
        item.strName = CString::Formatted(u"B%04d%s", entry, GetDocumentShell().GetBlockTitle(b->m_nType).GetString());
        item.strParam.Empty();
        if (const int* row = FindMsgTextItemRow(b->m_nType)) {
            if (g_ParameterNames.GetSize() == 0)
                BuildParameterNames();
            const int sel = item.nParamIndex;
            const int id = sel < row[MTI_REF_COUNT] && sel < 8 ? row[MTI_REF_ITEMS + sel] : -1;
            if (id >= 0 && id < g_ParameterNames.GetSize())
                item.strParam = g_ParameterNames[id];
        }
        item.pBlock = b;
    }
    log->SetItems(std::move(items));
    return true;
}

} // namespace image
