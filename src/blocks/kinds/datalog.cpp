#include "blocks/kinds/datalog.h"

#include "blocks/blockfactory.h"

IMPLEMENT_SERIAL(CBlockDataLog, CBlockObj, VERSIONABLE_SCHEMA | 2)
REGISTER_BLOCK_CREATOR(CBlockDataLog);

namespace {
// The least an item takes in a file: two empty strings and two ints.
constexpr ULONGLONG kMinItemBytes = 1 + 1 + 4 + 4;
} // namespace

CBlockDataLog::CBlockDataLog() { m_byFlags = 0; }

CBlockDataLog::CBlockDataLog(int type) : CBlockObj(type, 2)
{
    m_nOutputs = 0;
    m_nSource[BLOCK_FIRST_OUTPUT] = SRC_NONE;
    m_nPinKind[BLOCK_FIRST_OUTPUT] = PIN_NONE;
    SetSourceMarkers(1, {55});
    m_byFlags = 0;
}

void CBlockDataLog::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The record's count is what a load reads: it must be the list's size.
        Par1Major() = static_cast<int>(m_items.size());
        CBlockObj::Serialize(ar);
        for (const CDataLogItem& item : m_items)
            ar << item.strName << item.strParam << int32_t(item.nNumber) << int32_t(item.nParamIndex);
        return;
    }
    CBlockObj::Serialize(ar);
    const int count = Par1Major();
    // A damaged count must not size the list: it has to fit the bytes left.
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.BytesLeft() / kMinItemBytes)
        ar.ThrowError(CArchiveException::badIndex);
    m_items.assign(static_cast<size_t>(count), CDataLogItem{});
    for (CDataLogItem& item : m_items) {
        int32_t number = 0, index = 0;
        ar >> item.strName >> item.strParam >> number >> index;
        item.nNumber = number;
        item.nParamIndex = index;
    }
}

void CBlockDataLog::CopyTo(CBlockObj* dst, BOOL withGeometry)
{
    if (!dst)
        return;
    CBlockObj::CopyTo(dst, withGeometry);
    // The count came with the parameter words; the items go with it.
    if (auto* to = dynamic_cast<CBlockDataLog*>(dst))
        to->SetItems(m_items);
}

BOOL CBlockDataLog::Simulate(IBlockView* view)
{
    ReadInputs(view);
    return TRUE;
}

void CBlockDataLog::SetItems(std::vector<CDataLogItem> items)
{
    m_items = std::move(items);
    Par1Major() = static_cast<int>(m_items.size());
}

void CBlockDataLog::SizeItemsToStoredCount()
{
    // Loading reads exactly the stored count, so the two agree already;
    // a count that does not fit leaves the list alone.
    const int count = Par1Major();
    if (count >= 0 && static_cast<size_t>(count) < m_items.size())
        m_items.resize(static_cast<size_t>(count));
    Par1Major() = static_cast<int>(m_items.size());
}

CString CBlockDataLog::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].strName : CString();
}

int CBlockDataLog::GetItemNumber(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].nNumber : 0;
}

void CBlockDataLog::SetItemBlock(int index, CBlockObj* block)
{
    if (index >= 0 && index < GetItemCount())
        m_items[static_cast<size_t>(index)].pBlock = block;
}

CBlockObj* CBlockDataLog::GetItemBlock(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].pBlock : nullptr;
}

void CBlockDataLog::RenameItem(int index, int number, const CString& text)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items[static_cast<size_t>(index)].nNumber = number;
    m_items[static_cast<size_t>(index)].strName = text;
}

void CBlockDataLog::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items.erase(m_items.begin() + index);
    Par1Major() = static_cast<int>(m_items.size());
}

CString CBlockDataLog::GetItemParameter(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].strParam : CString();
}

void CBlockDataLog::ClearItems() { SetItems({}); }

void CBlockDataLog::AppendItem(const CString& text, const CString& parameter, int number, int paramIndex,
                               CBlockObj* block)
{
    m_items.push_back(CDataLogItem{text, parameter, number, paramIndex, block});
    Par1Major() = static_cast<int>(m_items.size());
}
