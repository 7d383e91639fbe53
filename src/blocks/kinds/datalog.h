// The data log (911): the list of values the module logs. Each item names a
// connector or a function block with one of its parameters; the item count
// also stands in the block record, and the items follow the record.
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

#include <vector>

struct CDataLogItem {
    CString strName;             // "I0001", "AM0003", "B0012" ...
    CString strParam;            // for a function block, the logged parameter's name
    int nNumber = 0;             // the logged block's number
    int nParamIndex = 0;         // for a function block, the parameter's position in its kind's list
    CBlockObj* pBlock = nullptr; // the function block, resolved after loading; not stored, not owned
};

class CBlockDataLog : public CBlockObj, public IDataLogItems {
    DECLARE_SERIAL(CBlockDataLog)
public:
    CBlockDataLog();
    explicit CBlockDataLog(int type);
    void Serialize(CArchive& ar) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    BOOL Simulate(IBlockView* view) override;

    // The items; the property sheet writes them back with SetItems, which
    // keeps the item count in step.
    const std::vector<CDataLogItem>& GetItems() const { return m_items; }
    void SetItems(std::vector<CDataLogItem> items);

    // IDataLogItems
    void SizeItemsToStoredCount() override;
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    CString GetItemText(int index) const override;
    int GetItemNumber(int index) const override;
    void SetItemBlock(int index, CBlockObj* block) override;
    CBlockObj* GetItemBlock(int index) const override;
    void RenameItem(int index, int number, const CString& text) override;
    void RemoveItem(int index) override;
    CString GetItemParameter(int index) const override;
    void ClearItems() override;
    void AppendItem(const CString& text, const CString& parameter, int number, int paramIndex,
                    CBlockObj* block) override;

private:
    std::vector<CDataLogItem> m_items;
};
