// The Simulation page that the input sheets carry (inputs, function keys,
// analog inputs, ladder contacts on them) and the rules the sheets apply to
// its values before they reach the block. The page belongs to the
// simulation's window library, which sits above this one: it is made
// through its runtime class, so a program without it has no such page.
#pragma once

#include "platform/afx.h"

class CBlockObj;
class CDiagramViewBase;
class CPropertyPage;
class CSimulation;
struct IoParamRecord;

// The five values of an input's simulation, in the page's terms.
struct InputSimValues {
    int autoRange = 1;
    int value = 0;
    int min = 0;
    int max = 9999;
    int behaviour = 0;
};

// A new Simulation page for the kind, or null when the program has none.
CPropertyPage* NewSimulationPage(int type);
// The page as a Simulation page, or null.
CSimulation* AsSimulationPage(CPropertyPage* page);

// The kind and block number the page shows the values of.
void SetSimPageIdentity(CPropertyPage* page, int type, int number);
InputSimValues GetSimPageValues(CPropertyPage* page);
void SetSimPageValues(CPropertyPage* page, const InputSimValues& values);
// Shows the values in the page's edits when its window exists.
void ShowSimPageValues(CPropertyPage* page);
// Clears the page's mark of an edited current value.
void ClearSimPageEdited(CPropertyPage* page);

// Digital inputs: a frequency with automatic range runs 0..9999; a range
// given upside down is turned round; the value is kept inside the range.
void ApplyDigitalRangeRules(InputSimValues& v);
// Analog inputs: the range in order, the value inside it, then the range the
// block's readers give (the view's), and the value inside it again.
void ApplyAnalogRangeRules(InputSimValues& v, CBlockObj* block, CDiagramViewBase* view);

// The input connectors' page from their block (modeless: the range in order).
void FillSimPageFromBlock(CPropertyPage* page, CBlockObj* block, BOOL modeless);
// After a modal OK: the page's values into the input connector.
void CopySimPageToBlock(CPropertyPage* page, CBlockObj* block, CDiagramViewBase* view);
// Apply of a modeless sheet: the rules (digital) or the trial on the block
// (analog), the values into the record.
void PackSimPage(CPropertyPage* page, CBlockObj* block, CDiagramViewBase* view, IoParamRecord& record);
