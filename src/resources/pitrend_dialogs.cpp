// Template of the PI trend page: the chart fills the page above its bottom
// fifth, where the sampling period and the three line checks sit.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

const DlgItemTemplate kPiTrend[] = {
    GroupBox(u"Sample Period(seconds)", 0xFFFF, 7, 164, 170, 32),
    EditText(IDC_PI_TREND_PERIOD, 14, 177, 40, 13, ES_AUTOHSCROLL),
    Spin(IDC_PI_TREND_PERIOD_SPIN, 54, 177, 10, 13),
    PushButton(u"Set Period", IDC_PI_TREND_SET_PERIOD, 100, 176, 70, 14),
    GroupBox(u"Trend lines", 0xFFFF, 183, 164, 160, 32),
    CheckBox(u"PV", IDC_PI_TREND_SHOW_PV, 192, 179, 40, 10),
    CheckBox(u"SP", IDC_PI_TREND_SHOW_SP, 242, 179, 40, 10),
    CheckBox(u"AQ", IDC_PI_TREND_SHOW_AQ, 292, 179, 40, 10),
};
QF_DIALOG_TEMPLATE(kPiTrendPage, {IDD_PAGE_PI_TREND, kPageStyle, 0, 0, 350, 200, u"PI Trend", kPiTrend,
                                  std::size(kPiTrend)});

} // namespace
