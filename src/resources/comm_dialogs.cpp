// Templates of the communication pages: Modbus RTU and Modbus TCP with the
// "Set Coil State" dialog, the data log, UDC communication, the WiFi data
// blocks and the power meter.
#include "resources/property_ids.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/resource.h"

#include <iterator>

using namespace dlg;

namespace {

const DlgItemTemplate kWifi[] = {
    GroupBox(u"Read value from", IDC_WIFI_GROUP, 7, 5, 206, 28),
    RadioButton(u"Station", IDC_WIFI_STATION, 14, 17, 55, 10).Group().TabStop(),
    RadioButton(u"VM", IDC_WIFI_VM, 74, 17, 55, 10),
    RadioButton(u"Diagnostic", IDC_WIFI_DIAGNOSTIC, 134, 17, 70, 10),
    LText(u"WiFi ID", IDC_WIFI_ID_LABEL, 10, 44, 66, 9),
    ComboBox(IDC_WIFI_ID, 80, 42, 60, 120).Group(),
    LText(u"Block Type", IDC_WIFI_TYPE_LABEL, 10, 62, 66, 9),
    ComboBox(IDC_WIFI_TYPE, 80, 60, 130, 120),
    LText(u"Block Number", IDC_WIFI_NUMBER_LABEL, 10, 80, 66, 9),
    ComboBox(IDC_WIFI_NUMBER, 80, 78, 60, 150),
};
QF_DIALOG_TEMPLATE(kWifiPage, {IDD_PAGE_WIFI, kPageStyle, 0, 0, 220, 110, u"Parameter", kWifi, std::size(kWifi)});

const DlgItemTemplate kPowerMeter[] = {
    LText(u"Block name", IDC_PAGE_BLOCK_NAME_LABEL, 10, 12, 60, 9),
    EditText(IDC_PAGE_BLOCK_NAME, 80, 10, 60, 13, ES_AUTOHSCROLL),
    LText(u"Primary Current(C)", 0xFFFF, 10, 30, 68, 9),
    EditText(IDC_PM_CURRENT, 80, 28, 40, 13, ES_NUMBER),
    LText(u"Voltage(V)", 0xFFFF, 10, 46, 68, 9),
    EditText(IDC_PM_VOLTAGE, 80, 44, 40, 13, ES_NUMBER),
    LText(u"Amplifier(F)", 0xFFFF, 10, 62, 68, 9),
    EditText(IDC_PM_AMPLIFIER, 80, 60, 40, 13),
    LText(u"Interval(T)", 0xFFFF, 10, 78, 68, 9),
    EditText(IDC_PM_INTERVAL, 80, 76, 40, 13, ES_NUMBER),
    LText(u"(minute(s))", 0xFFFF, 124, 78, 50, 9),
    LText(u"Data", 0xFFFF, 10, 94, 68, 9),
    ComboBox(IDC_PM_AREA, 80, 92, 40, 60).Items(u"AM\nRAM"),
    EditText(IDC_PM_ADDRESS, 124, 92, 40, 13, ES_NUMBER),
    CheckBox(u"Retentivity", IDC_PAGE_RETENTIVITY, 145, 28, 72, 10),
    CheckBox(u"Protection Active", IDC_PAGE_PROTECTION, 145, 44, 72, 10),
};
QF_DIALOG_TEMPLATE(kPowerMeterPage, {IDD_PAGE_POWER_METER, kPageStyle, 0, 0, 220, 110, u"Parameter", kPowerMeter,
                                     std::size(kPowerMeter)});

} // namespace
