// Resource ids of the I/O Status Overview dialog.
#pragma once

#include "platform/types.h"

constexpr UINT IDD_IO_STATUS = 258;
constexpr UINT IDC_IOS_SERIAL = 2580;
constexpr UINT IDC_IOS_ETHERNET = 2581;
constexpr UINT IDC_IOS_PORT = 2582;
constexpr UINT IDC_IOS_BAUD = 2583;
constexpr UINT IDC_IOS_FORMAT = 2584;
constexpr UINT IDC_IOS_ADDRESS = 2585;
constexpr UINT IDC_IOS_IP = 2586;
constexpr UINT IDC_IOS_MASK = 2587;
constexpr UINT IDC_IOS_GATEWAY = 2588;
constexpr UINT IDC_IOS_DELAY = 2589;
constexpr UINT IDC_IOS_REFRESH = 2590;
constexpr UINT IDC_IOS_REFRESH_SPIN = 2591;
constexpr UINT IDC_IOS_SHOW_IQ = 2592;
constexpr UINT IDC_IOS_SHOW_FLAGS = 2593;
constexpr UINT IDC_IOS_SHOW_ANALOG_FLAGS = 2594;
constexpr UINT IDC_IOS_TIME = 2595;
constexpr UINT IDC_IOS_CONNECT = 2596;
constexpr UINT IDC_IOS_GRID = 2597;
constexpr UINT IDC_IOS_CLOSE = 2598;
// Labels that share the ids (and so the Chinese texts) of the same labels in
// the communication pages.
constexpr UINT IDC_IOS_BAUD_LABEL = 1205;
constexpr UINT IDC_IOS_FORMAT_LABEL = 1207;
constexpr UINT IDC_IOS_ADDRESS_LABEL = 1213;
constexpr UINT IDC_IOS_REFRESH_LABEL = 1482;
// The Chinese text of the "Flags" radio.
constexpr UINT IDS_IOS_FLAGS = 1478;
// The poll timer has the template's id.
constexpr UINT_PTR kIoStatusTimer = 258;
