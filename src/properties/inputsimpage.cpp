/*
 * Moves an input's simulation values between the Simulation page, its block and the parameter
 * record, and applies the range rules on the way. The functions that take a page reach it through
 * AsSimulationPage and leave a null page or one of another class alone. For a modal sheet,
 * FillSimPageFromBlock loads the page and CopySimPageToBlock stores it after OK; PackSimPage
 * serves Apply and also writes the corrected values back into the page.
 */
#include "properties/inputsimpage.h"

#include "blocks/blockobj.h"
#include "editor/paramrecords.h"
#include "editor/viewbase.h"
#include "simulation/simpage.h"
#include "simulation/simulation_ids.h"

#include <algorithm>

namespace {

constexpr int kSimBehaviourPar = 27;
constexpr int kAnalogLimit = 32767;

bool IsAnalogInput(int type) { return type == kAnalogInputType; }

// The swap has to come before the clamp, because std::clamp needs its lower bound not above the
// upper one. Min 50, max 10 and value 70 become the range 10..50 with value 50.
void Order(InputSimValues& v)
{
    if (v.max < v.min)
        std::swap(v.min, v.max);
    v.value = std::clamp(v.value, v.min, v.max);
}

} // namespace

CPropertyPage* NewSimulationPage(int type)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CSimulation");
    CObject* object = cls ? cls->CreateObject() : nullptr;
    if (!object)
        return nullptr;
    auto* page = static_cast<CSimulation*>(static_cast<CPropertyPage*>(object));
    page->m_nType = type;
    return page;
}

CSimulation* AsSimulationPage(CPropertyPage* page)
{
    // The classes are compared for identity, so a page derived from the simulation class gives
    // null as well.
    const CRuntimeClass* cls = CRuntimeClass::FromName("CSimulation");
    if (!page || !cls || page->GetRuntimeClass() != cls)
        return nullptr;
    return static_cast<CSimulation*>(page);
}

void SetSimPageIdentity(CPropertyPage* page, int type, int number)
{
    if (CSimulation* s = AsSimulationPage(page)) {
        s->m_nType = type;
        s->m_nNumber = number;
    }
}

InputSimValues GetSimPageValues(CPropertyPage* page)
{
    // For a page of another class the caller gets the defaults of InputSimValues, not an error.
    InputSimValues v;
    if (CSimulation* s = AsSimulationPage(page))
        v = {s->m_bAutoRange, s->m_nValue, s->m_nMin, s->m_nMax, s->m_nBehaviour};
    return v;
}

void SetSimPageValues(CPropertyPage* page, const InputSimValues& v)
{
    if (CSimulation* s = AsSimulationPage(page)) {
        s->m_bAutoRange = v.autoRange;
        s->m_nValue = v.value;
        s->m_nMin = v.min;
        s->m_nMax = v.max;
        s->m_nBehaviour = v.behaviour;
    }
}

void ShowSimPageValues(CPropertyPage* page)
{
    CSimulation* s = AsSimulationPage(page);
    if (!s || !s->GetSafeHwnd())
        return;
    s->SetDlgItemText(IDC_SIM_MIN, CString::Formatted(u"%d", s->m_nMin));
    s->SetDlgItemText(IDC_SIM_MAX, CString::Formatted(u"%d", s->m_nMax));
    s->SetDlgItemText(IDC_SIM_VALUE, CString::Formatted(u"%d", s->m_nValue));
    s->Invalidate();
}

void ClearSimPageEdited(CPropertyPage* page)
{
    if (CSimulation* s = AsSimulationPage(page))
        s->m_bValueChanged = 0;
}

void ApplyDigitalRangeRules(InputSimValues& v)
{
    // With automatic range and behaviour 3, a typed range 100..500 is dropped for 0..9999, and a
    // value of 500 stays. Other behaviours keep their typed limits, which are only put in order.
    if (v.autoRange && v.behaviour == 3) {
        v.min = 0;
        v.max = 9999;
    }
    Order(v);
}

void ApplyAnalogRangeRules(InputSimValues& v, CBlockObj* block, CDiagramViewBase* view)
{
    Order(v);
    // The start values also serve as the mark that nothing narrowed the range: if both are still
    // there after the view's call, automatic range falls back to 0..1000.
    int upper = kAnalogLimit, lower = -kAnalogLimit;
    if (view && block)
        view->GetAnalogInputRange(block, &upper, &lower);
    if (v.autoRange) {
        if (upper == kAnalogLimit && lower == -kAnalogLimit) {
            v.min = 0;
            v.max = 1000;
        } else {
            v.min = lower;
            v.max = upper;
        }
    } else {
        // A typed range is cut down to the part the readers accept. Typed 0..1000 with readers at
        // -200..200 gives 0..200; typed 500..1000 with the same readers gives 500 and 200, which
        // ends as 500..500.
        v.min = std::max(v.min, lower);
        v.max = std::min(v.max, upper);
    }
    // A range the readers leave empty keeps its lower end.
    if (v.max < v.min)
        v.max = v.min;
    // The clamp in Order used the typed limits, which may have been replaced since.
    v.value = std::clamp(v.value, v.min, v.max);
}

void FillSimPageFromBlock(CPropertyPage* page, CBlockObj* block, BOOL modeless)
{
    CSimulation* s = AsSimulationPage(page);
    if (!s || !block)
        return;
    s->m_nType = block->m_nType;
    s->m_nNumber = block->m_nNumber;
    s->m_bAutoRange = block->m_bAutoRange;
    s->m_nValue = block->m_nSimValue;
    s->m_nMin = block->m_nSimMin;
    s->m_nMax = block->m_nSimMax;
    // An analog input does not take its behaviour from this parameter, so the page keeps the one
    // it has.
    if (!IsAnalogInput(block->m_nType))
        s->m_nBehaviour = block->m_nPar[kSimBehaviourPar];
    if (modeless && s->m_nMax < s->m_nMin)
        std::swap(s->m_nMin, s->m_nMax);
}

void CopySimPageToBlock(CPropertyPage* page, CBlockObj* block, CDiagramViewBase* view)
{
    if (!AsSimulationPage(page) || !block)
        return;
    InputSimValues v = GetSimPageValues(page);
    const bool analog = IsAnalogInput(block->m_nType);
    if (!analog)
        ApplyDigitalRangeRules(v);
    block->m_bAutoRange = v.autoRange;
    block->m_nSimValue = v.value;
    block->m_nSimMin = v.min;
    block->m_nSimMax = v.max;
    if (analog) {
        // The view gets only the block, so the block's fields must hold the new values before this
        // call.
        if (view)
            view->SyncInputSimSettings(block);
    } else {
        block->m_nPar[kSimBehaviourPar] = v.behaviour;
    }
}

void PackSimPage(CPropertyPage* page, CBlockObj* block, CDiagramViewBase* view, IoParamRecord& record)
{
    if (!AsSimulationPage(page))
        return;
    InputSimValues v = GetSimPageValues(page);
    if (block && IsAnalogInput(block->m_nType)) {
        // Tried on the running block: its readers decide what it can take.
        block->m_bAutoRange = v.autoRange;
        block->m_nSimValue = v.value;
        block->m_nSimMin = v.min;
        block->m_nSimMax = v.max;
        if (view)
            view->SyncInputSimSettings(block);
        // The sync may have changed the block's numbers, so they are read back; page and record
        // then carry what the block really holds.
        v.value = block->m_nSimValue;
        v.min = block->m_nSimMin;
        v.max = block->m_nSimMax;
    } else {
        // A null block also ends up here and is treated as digital.
        ApplyDigitalRangeRules(v);
        record.m_nBehaviour = v.behaviour;
    }
    SetSimPageValues(page, v);
    if (page->GetSheet() && page->GetSheet()->GetActivePage() == page)
        ShowSimPageValues(page);
    record.m_bAutoRange = v.autoRange;
    record.m_nCurrentValue = v.value;
    record.m_nMinValue = v.min;
    record.m_nMaxValue = v.max;
    ClearSimPageEdited(page);
}
