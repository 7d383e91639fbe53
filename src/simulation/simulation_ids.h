// Resource ids of the simulation's bars and dialogs: templates, controls and icons.
#pragma once

#include "platform/types.h"

// Dialog templates.
constexpr UINT IDD_SIM_VALUE_SLIDER = 103;
constexpr UINT IDD_SIM_CLOCK = 195;
constexpr UINT IDD_SIM_VALUE_ENTRY = 871;
constexpr UINT IDD_SIM_PAGE = 4567;
constexpr UINT IDD_SIM_CONTROL = 4569;
constexpr UINT IDD_OUTPUT_BAR = 4570;
constexpr UINT IDD_INPUT_BAR = 4571;
// The Monitor bar's template: 4600 names the quadratic equation's page already.
constexpr UINT IDD_MONITOR_BAR = 4699;

// Simulation Control bar.
constexpr UINT IDC_SIM_CYCLES = 1040;
constexpr UINT IDC_SIM_TIME = 1041;
constexpr UINT IDC_SIM_POWER = 1147;
constexpr UINT IDC_SIM_START = 1148;
constexpr UINT IDC_SIM_STOP = 1149;
constexpr UINT IDC_SIM_SUSPEND = 1150;
constexpr UINT IDC_SIM_STEP = 1151;
constexpr UINT IDC_SIM_UNIT = 1152;
constexpr UINT IDC_SIM_TIME_OF_DAY = 1153;
constexpr UINT IDC_SIM_SET_CLOCK = 1154;
constexpr UINT IDC_SIM_COUNT = 1155;

// Monitor bar of an online test; its poll timer has the template's id.
constexpr UINT IDC_MONITOR_INTERVAL = 1040;
constexpr UINT IDC_MONITOR = 1484;
constexpr UINT IDC_MONITOR_MESSAGE_TEXT = 1485;
constexpr UINT_PTR kMonitorTimer = 4600;

// Inputs and Outputs bars: the "<<" button and the controls made per block.
constexpr UINT IDC_BAR_MORE = 1322;
constexpr UINT IDC_BAR_INPUT = 600;
constexpr UINT IDC_BAR_OUTPUT = 605;
constexpr UINT IDC_BAR_ANALOG_INPUT = 608;
constexpr UINT IDC_BAR_ANALOG_OUTPUT = 609;
constexpr UINT IDC_BAR_FKEY = 611;

// Value popups and the Simulation page.
constexpr UINT IDC_SIM_MIN_LABEL = 1139;
constexpr UINT IDC_SIM_MAX_LABEL = 1140;
constexpr UINT IDC_SIM_SLIDER = 1143;
constexpr UINT IDC_SIM_VALUE_LABEL = 1142;
constexpr UINT IDC_SIM_VALUE = 1553;
constexpr UINT IDC_SIM_VALUE_SPIN = 1554;
constexpr UINT IDC_SIM_MIN = 1133;
constexpr UINT IDC_SIM_MIN_SPIN = 1134;
constexpr UINT IDC_SIM_MAX = 1135;
constexpr UINT IDC_SIM_MAX_SPIN = 1136;
constexpr UINT IDC_SIM_AUTO_RANGE = 1137;
constexpr UINT IDC_SIM_SWITCH = 1116;
constexpr UINT IDC_SIM_MAKE = 1141;
constexpr UINT IDC_SIM_BREAK = 1118;
constexpr UINT IDC_SIM_FREQUENCY = 1119;

// Set Clock dialog.
constexpr UINT IDC_CLOCK_TIME = 1020;
constexpr UINT IDC_CLOCK_DATE = 1050;
constexpr UINT IDC_CLOCK_TEXT = 1154;
constexpr UINT IDC_CLOCK_IMMEDIATE = 1215;
constexpr UINT IDC_CLOCK_APPLY = 3;

// Icons.
constexpr UINT IDI_SIM_START = 176;
constexpr UINT IDI_SIM_STOP = 177;
constexpr UINT IDI_SIM_RESUME = 184;
constexpr UINT IDI_SIM_SUSPEND = 186;
constexpr UINT IDI_SIM_POWER_OFF = 187;
constexpr UINT IDI_SIM_POWER_ON = 188;
constexpr UINT IDI_SIM_CLOCK_OFF = 191;
constexpr UINT IDI_SIM_CLOCK_ON = 192;
constexpr UINT IDI_SIM_STEP_1 = 196;
constexpr UINT IDI_SIM_STEP_2 = 197;
constexpr UINT IDI_SIM_STEP_3 = 198;
constexpr UINT IDI_SIM_STEP_4 = 199;
constexpr UINT IDI_SIM_STEP = 200;
constexpr UINT IDI_LAMP_ON = 204;
constexpr UINT IDI_LAMP_OFF = 209;
constexpr UINT IDI_MESSAGE_TEXT_SHOWN = 872;
constexpr UINT IDI_MONITOR_OFF = 874;
constexpr UINT IDI_MONITOR_ON = 879;
constexpr UINT IDI_MESSAGE_TEXT_HIDDEN = 880;
