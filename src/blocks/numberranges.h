// What the block model's numbers mean: the pin and pin-source conventions,
// the block numbers by operand (which a ladder element or a connector names
// as well) and the type codes by kind group. Code tests a number against the
// names, InRange(n, kFlagFirst, kFlagLast), never against the bare values.
#pragma once

#include "blocks/typecodes.h"
#include "platform/inrange.h"

// ------------------------------------------------------------------ pins

// Pin indices: 0..9 inputs, 10..19 outputs; pin 10 is the output Q.
constexpr int BLOCK_PIN_COUNT = 20;
constexpr int BLOCK_FIRST_OUTPUT = 10;
constexpr int BLOCK_MAX_INPUTS = 10;
constexpr int BLOCK_MAX_OUTPUTS = 10;

// Pin-source markers (never block numbers).
constexpr int SRC_NONE = 0;        // outputs, pins not in use
constexpr int SRC_UNWIRED = 52;    // unwired input
constexpr int SRC_END = 53;        // end of the input list
constexpr int SRC_PARAMETER = 55;  // the parameter pseudo-input
constexpr int SRC_GAIN = 72;       // the analog gain; like 55 it ends the inputs a reset clears
constexpr int SRC_MARKER_FIRST = 52;
constexpr int SRC_MARKER_LAST = 75;
// Block numbers: the power rail is -1, every other block is numbered from 100.
constexpr int BLOCK_NUMBER_RAIL = -1;
constexpr int BLOCK_NUMBER_FIRST = 100;

// ------------------------------------------------------------------ block numbers

// What an operand may name. The numbering gives out fewer: the first 16
// inputs of each 32, the first 8 outputs of each 16, 64 analog inputs, and
// shift register bits, coils and ladder analog outputs by series.
constexpr int kInputFirst = 100, kInputLast = 355;                                   // I
constexpr int kOutputFirst = 600, kOutputLast = 727;                                 // Q
constexpr int kShiftBitFirst = 1000, kShiftBitLast = 1063;                           // S
constexpr int kNewerShiftBitFirst = 1016;                                            // past the 16 below series 0x51
constexpr int kFunctionKeyFirst = 1300, kFunctionKeyLast = 1304;                     // F
constexpr int kFlagFirst = 1316, kFlagLast = 1827;                                   // M
constexpr int kStatusLowFirst = 1870, kStatusLowLast = 2869;                         // status 0 (low)
constexpr int kStatusHighFirst = 2900, kStatusHighLast = 3899;                       // status 1 (high)
constexpr int kAnalogInputFirst = 4000, kAnalogInputLast = 4127;                     // AI
constexpr int kAnalogOutputFirst = 4230, kAnalogOutputLast = 4261;                   // AQ
constexpr int kAnalogFlagFirst = 4288, kAnalogFlagLast = 4799;                       // AM
constexpr int kOpenConnectorFirst = 4800, kOpenConnectorLast = 4927;                 // X
constexpr int kFunctionBlockFirst = 9000, kFunctionBlockLast = 10999;                // B
constexpr int kMakeContactFirst = 12000;                                             // the first ladder element
constexpr int kCoilFirst = 21000, kCoilLast = 21959;                                 // relay coils, inverted outputs
constexpr int kLadderAnalogOutputFirst = 22000, kLadderAnalogOutputLast = 22799;
constexpr int kRetentiveFlagFirst = 23000, kRetentiveFlagLast = 23255;               // RM
constexpr int kRetentiveAnalogFlagFirst = 24000, kRetentiveAnalogFlagLast = 24255;   // RAM

// What the simulation bars show of them: the Inputs bar the analog inputs to
// 4007, the function keys and the inputs to 115; the Outputs bar the analog
// outputs to 4233 and the outputs to 607.
constexpr int kBarInputLast = 115, kBarAnalogInputLast = 4007;
constexpr int kBarOutputLast = 607, kBarAnalogOutputLast = 4233;

// ------------------------------------------------------------------ type codes

constexpr int kLogicTypeFirst = 300, kLogicTypeLast = 307;                 // basic logic
constexpr int kFourInputGateLast = 305;                                    // AND to NOR; XOR and NOT have fewer
constexpr int kTimeTypeFirst = 400, kTimeTypeLast = 413;                   // time functions
constexpr int kTimerTypeLast = 409;                                        // those that time in m_llRun
constexpr int kClockTypeFirst = 410;                                       // weekly, yearly, astronomical, stopwatch
constexpr int kTimeBandLast = 599;                                         // logic and time kinds: 300..599
constexpr int kConnectorTypeFirst = 600, kConnectorTypeLast = 613;         // connectors and I/O
constexpr int kConnectorBandLast = 699;                                    // their hundred
constexpr int kLadderTypeFirst = 700, kLadderTypeLast = 705;               // ladder contacts and coils
constexpr int kContactTypeFirst = 700, kContactTypeLast = 702;             // make, break, analog contact
constexpr int kCoilTypeFirst = 703;                                        // relay coil, inverted output, analog output
constexpr int kLadderBandLast = 799;                                       // connectors and ladder kinds: 600..799
constexpr int kSpecialTypeFirst = 800, kSpecialTypeLast = 899;             // special and extended functions
constexpr int kCounterTypeFirst = 800, kCounterTypeLast = 802;             // counters, threshold trigger
constexpr int kAnalogTypeFirst = 803, kAnalogTypeLast = 807;               // the analog family
constexpr int kAnalogDerivedTypeFirst = 815, kAnalogDerivedTypeLast = 822; // the kinds derived from it
constexpr int kWifiTypeFirst = 824, kWifiTypeLast = 827;
constexpr int kWordTypeFirst = 832, kWordTypeLast = 846;                   // word and bit kinds with a word result
constexpr int kShiftTypeFirst = 834, kShiftTypeLast = 837;                 // rotations and shifts
constexpr int kMaskTypeFirst = 838, kMaskTypeLast = 843;
constexpr int kPulseTypeFirst = 849, kPulseTypeLast = 852;                 // stepping motor, pulse train outputs
constexpr int kMathTypeFirst = 860, kMathTypeLast = 879;                   // mathematical functions
constexpr int kMathWordTypeFirst = 862;                                    // those with a word result (not odd, even)
constexpr int kPowerTypeFirst = 869, kPowerTypeLast = 870;                 // 2's and e's n power
constexpr int kTrigTypeFirst = 873, kTrigTypeLast = 878;                   // the six trigonometric functions
// Kinds the older series lack: the mathematic instruction to the quadratic
// equation, MQTT publish and subscribe, and the four late kinds (AB-phase
// output, MOV, power meter, const).
constexpr int kNewerTypeFirst = 815, kNewerTypeLast = 879;
constexpr int kMqttTypeFirst = 885;
constexpr int kLateTypeFirst = 887, kLateTypeLast = 890;
