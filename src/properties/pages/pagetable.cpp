/*
 * Turns a block's type code into the property pages that edit it. FindPageRow looks the code up in
 * a constant table of ranges, and CreateMainPage calls the maker of the row it finds, then tells
 * the page its code where the row asks for that. Type 810 goes round the table: its page comes
 * from a maker that SetMessageTextPageFactory has to install first. CreateFollowingPages comes
 * last, since it works on a main page already made.
 */
#include "properties/pages/pagetable.h"

#include "properties/pages/arraypage.h"
#include "properties/pages/astroclockpage.h"
#include "properties/pages/booleanpage.h"
#include "properties/pages/comparatorpage.h"
#include "properties/pages/connectorpages.h"
#include "properties/pages/counterpage.h"
#include "properties/pages/datalogpage.h"
#include "properties/pages/hourscounterpage.h"
#include "properties/pages/latepages.h"
#include "properties/pages/lightswitchpage.h"
#include "properties/pages/logicpage.h"
#include "properties/pages/mathmuxpage.h"
#include "properties/pages/mathpages.h"
#include "properties/pages/modbuspage.h"
#include "properties/pages/pipage.h"
#include "properties/pages/pwmpage.h"
#include "properties/pages/ramppage.h"
#include "properties/pages/powermeterpage.h"
#include "properties/pages/relaypage.h"
#include "properties/pages/thresholdpage.h"
#include "properties/pages/stopwatchpage.h"
#include "properties/pages/timepage.h"
#include "properties/pages/udcpage.h"
#include "properties/pages/twotimepage.h"
#include "properties/pages/wifipage.h"
#include "properties/pages/weeklypage.h"
#include "properties/pages/yearlypage.h"
#include "properties/pages/wordpages.h"

namespace {

// Null until a maker is installed; while it is null, FindPageRow and CreateMainPage both answer
// null for kMessageTextType.
MessageTextPageFactory g_messageTextPages = nullptr;

// Wraps a page's constructor in the signature that the create column needs. The type code is
// dropped here; CreateMainPage passes it on through m_nKind.
template <class Page>
CParamPage* Make(int)
{
    return new Page;
}

// Both bounds are inclusive and the first matching row wins, so a new range must not overlap an
// existing one. The rows need no sorting: 405 fails 400 to 401 and 403 to 404 and stops at 405 to
// 407, which makes a CSpecialFunPar2 and stores the code.
const PageFactoryRow kPageRows[] = {
    {300, 307, &Make<CBasicFunPar>, FALSE},
    {400, 401, &Make<CSpecialFunPar>, TRUE},
    {403, 404, &Make<CSpecialFunPar>, TRUE},
    {412, 412, &Make<CAstroClock>, FALSE},
    {801, 801, &Make<CHoursCounter>, FALSE},
    {402, 402, &Make<CSpecialFunPar2>, TRUE},
    {405, 407, &Make<CSpecialFunPar2>, TRUE},
    {408, 408, &Make<CSpecialPar3>, TRUE},
    {409, 409, &Make<CSpecialPar4>, TRUE},
    {413, 413, &Make<CStopWatch>, TRUE},
    {820, 820, &Make<CStopWatch>, TRUE},
    {864, 865, &Make<CStopWatch>, TRUE},
    {869, 878, &Make<CStopWatch>, TRUE},
    {803, 807, &Make<CAnalogComparator>, TRUE},
    {808, 809, &Make<CMiscRelay>, TRUE},
    {817, 817, &Make<CARAMP>, TRUE},
    {818, 818, &Make<CPI>, TRUE},
    {819, 819, &Make<CPWM>, TRUE},
    {812, 812, &Make<CMiscRelay>, TRUE},
    {830, 830, &Make<CBoolean>, TRUE},
    {831, 833, &Make<CMiscRelay>, TRUE},
    {853, 853, &Make<CMiscRelay>, TRUE},
    {860, 861, &Make<CMiscRelay>, TRUE},
    {866, 868, &Make<CMiscRelay>, TRUE},
    // The permanent levels High and Low: the Comment page alone.
    {603, 604, nullptr, FALSE},
    {600, 600, &Make<CConstantsIOPar>, TRUE},
    {605, 605, &Make<CConstantsIOPar>, TRUE},
    {608, 609, &Make<CConstantsIOPar>, TRUE},
    {601, 602, &Make<CConstantsPar>, TRUE},
    {606, 607, &Make<CConstantsPar>, TRUE},
    {610, 699, &Make<CConstantsPar>, TRUE},
    {800, 800, &Make<CUpDownCounter>, TRUE},
    {802, 802, &Make<CThresholdTrigger>, FALSE},
    {410, 410, &Make<CWeeklyGeneral>, FALSE},
    {411, 411, &Make<CYearlyTimer>, FALSE},
    {848, 848, &Make<CUpDownCounter>, TRUE},
    {813, 814, &Make<CModbusPropPage>, TRUE},
    {824, 827, &Make<CWIFI>, TRUE},
    {828, 829, &Make<CModbusTCPPropPage>, TRUE},
    {855, 855, &Make<CUDC>, TRUE},
    {889, 889, &Make<CPropPagePowerMeter>, TRUE},
    {838, 843, &Make<CMask>, TRUE},
    {821, 821, &Make<CMaxMin>, TRUE},
    {834, 837, &Make<CMaxMin>, TRUE},
    {846, 846, &Make<CMaxMin>, TRUE},
    {854, 854, &Make<CMaxMin>, TRUE},
    {862, 863, &Make<CMaxMin>, TRUE},
    {887, 887, &Make<CPropPageABPO>, TRUE},
    {888, 888, &Make<CPropPageMOV>, TRUE},
    {890, 890, &Make<CConst>, TRUE},
    {822, 822, &Make<CAVGVAL>, TRUE},
    {823, 823, &Make<CMathErr>, TRUE},
    {847, 847, &Make<CMEM>, TRUE},
    {879, 879, &Make<CQUAD>, TRUE},
    {911, 911, &Make<CDataLog>, TRUE},
    {844, 845, &Make<CARRMXIV>, TRUE},
    {849, 852, &Make<CARRMXIV>, TRUE},
    {856, 856, &Make<CARRMXIV>, TRUE},
    {815, 816, &Make<CAMathMux>, TRUE},
};

// The created page is replaced by the maker's choice by series (CreateMainPage).
const PageFactoryRow kMessageTextRow = {810, 810, nullptr, FALSE};

} // namespace

void SetMessageTextPageFactory(MessageTextPageFactory factory) { g_messageTextPages = factory; }

const PageFactoryRow* FindPageRow(int type)
{
    if (type == kMessageTextType)
        return g_messageTextPages ? &kMessageTextRow : nullptr;
    for (const PageFactoryRow& row : kPageRows) {
        if (type >= row.first && type <= row.last)
            return &row;
    }
    return nullptr;
}

CParamPage* CreateMainPage(int type, BYTE series)
{
    // The argument asks for the newer page from series 0x51 on: 0x50 gives FALSE, and so does the
    // default series 0.
    if (type == kMessageTextType)
        return g_messageTextPages ? g_messageTextPages(series >= 0x51) : nullptr;
    const PageFactoryRow* row = FindPageRow(type);
    // Null has two causes here: no row at all, or a row without a maker, as for 603 and 604.
    // FindPageRow tells the two apart.
    if (!row || !row->create)
        return nullptr;
    CParamPage* page = row->create(type);
    // Set after construction, so a page's constructor cannot yet use this code.
    if (row->storeKind)
        page->m_nKind = type;
    return page;
}

void CreateFollowingPages(CParamPage* mainPage, CPropertyPage* (&pages)[3])
{
    // A null page or one of another class fails the cast and leaves the array as the caller passed
    // it, so entries that are tested afterwards must be null beforehand.
    if (auto* general = dynamic_cast<CWeeklyGeneral*>(mainPage))
        general->CreateCamPages(pages);
}
