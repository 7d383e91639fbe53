// The page of the data log (911): the list of values the module logs, up to
// 32 groups of eight digital connectors, single analog connectors or named
// values of function blocks. The page rebuilds the block's item list itself.
#pragma once

#include "properties/parampage.h"

#include <utility>
#include <vector>

class IDataLogItems;

constexpr int kMaxDataLogItems = 32;

// The block number a "Block" text names ("I108-I115" 140, "AM17..." 4305,
// "B0002..." 9002); 0 for a text of no known form. Digit runs too long for a
// number saturate, so a damaged file's text still gives a number.
int DataLogItemNumber(const CString& text);
// The names of the values a kind lets the data log read, in list order.
std::vector<CString> LoggableParameters(int type);
// The connector entries of the "Block" list for a module series.
std::vector<CString> DataLogConnectorEntries(BYTE series);
// Rebuilds a data log's items from the page's rows ("Block", "Parameter"):
// numbers from the texts, a function block with its parameter's position.
void RebuildLoggedItems(IDataLogItems& log, const std::vector<std::pair<CString, CString>>& rows,
                        CBlockObj* (*findBlock)(void* context, int number), void* context);

class CDataLog : public CParamPage {
    DECLARE_DYNAMIC(CDataLog)
public:
    CDataLog();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Rebuilds the item list of the data log block from the rows.
    void ApplyLoggedItems();

    CListCtrl m_listItems;
    BOOL m_bAddEnabled = FALSE;

protected:
    void OnSelchangeBlockList();
    void OnSelchangeParameter();
    void OnAdd();
    void OnRemove();
    void UpdateAddButton();
    CString SelectedBlockEntry() const;
    BOOL HasRow(const CString& block, const CString& parameter, BOOL anyParameter) const;
    CBlockObj* DataLogBlock() const;

    DECLARE_MESSAGE_MAP()
};
