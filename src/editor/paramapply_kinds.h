// The view's apply of the parameter records, one function per kind group;
// each takes the record of a type code it serves and returns FALSE, changing
// nothing, for any other.
#pragma once

#include "platform/afx.h"

class CBlockObj;
class CDiagramViewBase;
class CZorelDoc;
struct IoParamRecord;

// Relays and the kinds of their page (808, 809, 812, 831-833, 853, 860, 861,
// 866-868) and the Boolean function (830): MiscParamRecord.
BOOL ApplyRelayRecord(CBlockObj* block, int type, const void* record);
// The analog comparator family, ramp, PI controller and PWM (803-807,
// 817-819): AnalogParamRecord; the new range reaches the inputs that feed them.
BOOL ApplyMeasuringRecord(CDiagramViewBase* view, CBlockObj* block, int type, const void* record);
// The astronomical clock (412) and the hours counter (801): FunctionParamRecord;
// a running hours counter restarts MN from the new interval and, by its
// inputs, OT.
BOOL ApplyClockRecord(CDiagramViewBase* view, CBlockObj* block, int type, const void* record);
// The up/down counter and encoder (800, 848) and the threshold trigger (802):
// FunctionParamRecord; a new encoder source first takes the state of its
// input pair from the document's first inputs.
BOOL ApplyCounterRecord(CBlockObj* block, int type, const void* record, CZorelDoc* doc);
// The two-time timers, the lighting switches and the kinds of the stopwatch
// page (402, 405-409, 413, 820, 864, 865, 869-878): FunctionParamRecord.
BOOL ApplyTimerFamilyRecord(CBlockObj* block, int type, const void* record);
// Modbus RTU and TCP masters, WiFi blocks, UDC, power meter and data log
// (813, 814, 824-829, 855, 889, 911).
BOOL ApplyCommKindRecord(CBlockObj* block, int type, const void* record);
// The weekly timer (410, WeeklyTimerParamRecord, with "Pulse Output") and the
// yearly timer (411, FunctionParamRecord).
BOOL ApplyCalendarRecord(CBlockObj* block, int type, const void* record);
// The mathematics, word and late kinds (815, 816, 821-823, 834-847, 849-852,
// 854, 856, 862, 863, 879, 887, 888, 890).
BOOL ApplyMathKindRecord(CBlockObj* block, int type, const void* record);
// Ladder contacts and coils (700-705, numbered 12000-22799): IoParamRecord;
// the operand's name and input settings, the contact state on a new operand,
// an analog output's value on a flag. APPLY_NUMBER_TAKEN when a coil or
// analog output asked for an operand another one drives (it keeps its own).
int ApplyLadderRecord(CDiagramViewBase* view, CBlockObj* element, const IoParamRecord& record);
