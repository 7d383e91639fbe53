// Every block kind's type code by name. Code that tests a kind compares
// m_nType with these names (or the ranges of numberranges.h), never with the
// bare values, which are what program files and the module store.
#pragma once

// Basic logic.
constexpr int kAndType = 300;
constexpr int kAndEdgeType = 301;
constexpr int kNandType = 302;
constexpr int kNandEdgeType = 303;
constexpr int kOrType = 304;
constexpr int kNorType = 305;
constexpr int kXorType = 306;
constexpr int kNotType = 307;

// Time functions.
constexpr int kOnDelayType = 400;
constexpr int kOffDelayType = 401;
constexpr int kOnOffDelayType = 402;
constexpr int kRetentiveOnDelayType = 403;
constexpr int kWipingRelayType = 404;
constexpr int kEdgeWipingRelayType = 405;
constexpr int kAsyncPulseGeneratorType = 406;
constexpr int kRandomGeneratorType = 407;
constexpr int kStairwayLightingType = 408;
// Ends the kinds that time in m_llRun (kTimerTypeLast); the clock kinds start at the next code, so
// a timer added after 413 would fall outside that range.
constexpr int kMultipleFunctionSwitchType = 409;
constexpr int kWeeklyTimerType = 410;
constexpr int kYearlyTimerType = 411;
constexpr int kAstronomicalClockType = 412;
// The one time function with an analog output; the others give a digital Q.
constexpr int kStopwatchType = 413;

// Connectors and I/O.
constexpr int kInputType = 600;
constexpr int kCursorKeyType = 601;
constexpr int kShiftBitType = 602;
constexpr int kStatusLowType = 603;
constexpr int kStatusHighType = 604;
constexpr int kOutputType = 605;
constexpr int kOpenConnectorType = 606;
constexpr int kFlagType = 607;
constexpr int kAnalogInputType = 608;
constexpr int kAnalogOutputType = 609;
constexpr int kAnalogFlagType = 610;
constexpr int kFunctionKeyType = 611;
constexpr int kRetentiveFlagType = 612;
constexpr int kRetentiveAnalogFlagType = 613;

// Ladder contacts and coils.
constexpr int kMakeContactType = 700;
// At simulation start a break contact gets contact state 1 unless its operand is a status 1 (high)
// number, and a make contact only if it is: with operand 100 the break contact starts at 1, with
// 2900 the make contact does.
constexpr int kBreakContactType = 701;
constexpr int kAnalogContactType = 702;
constexpr int kRelayCoilType = 703;
constexpr int kInvertedOutputType = 704;
constexpr int kLadderAnalogOutputType = 705;

// Special and extended functions.
constexpr int kUpDownCounterType = 800;
constexpr int kHoursCounterType = 801;
// Counted with the counters (800 to 802), yet its inputs are one digital and one parameter, where
// 800 and 801 have three digital ones before the parameter.
constexpr int kThresholdTriggerType = 802;
constexpr int kAnalogComparatorType = 803;
constexpr int kAnalogThresholdTriggerType = 804;
constexpr int kAnalogAmplifierType = 805;
constexpr int kAnalogWatchdogType = 806;
constexpr int kAnalogDifferentialTriggerType = 807;
constexpr int kLatchingRelayType = 808;
constexpr int kPulseRelayType = 809;
constexpr int kMessageTextType = 810;
constexpr int kSoftkeyType = 811;
constexpr int kShiftRegisterType = 812;
constexpr int kModbusReadType = 813;
// The write kinds 814 and 829 are not neighbours, so they need two comparisons; a range between
// them would take in unrelated kinds.
constexpr int kModbusWriteType = 814;
// First code of two overlapping groups, the derived analog kinds (815 to 822) and the newer kinds
// (815 to 879), so a chain of range tests depends on its order here.
constexpr int kMathInstructionType = 815;
constexpr int kAnalogMuxType = 816;
constexpr int kAnalogRampType = 817;
constexpr int kPiControllerType = 818;
constexpr int kPwmType = 819;
constexpr int kAnalogFilterType = 820;
constexpr int kMaxMinType = 821;
constexpr int kAverageValueType = 822;
constexpr int kMathErrorType = 823;
constexpr int kWifiDigitalReadType = 824;
// The two Wi-Fi write kinds, 825 and 827, have no output pin; the read kinds between and before
// them do.
constexpr int kWifiDigitalWriteType = 825;
constexpr int kWifiAnalogReadType = 826;
constexpr int kWifiAnalogWriteType = 827;
constexpr int kModbusTcpReadType = 828;
constexpr int kModbusTcpWriteType = 829;
constexpr int kBooleanType = 830;
constexpr int kTriggerDateTimeType = 831;
constexpr int kBcdType = 832;
constexpr int kBinaryType = 833;
constexpr int kRotateLeftType = 834;
constexpr int kRotateRightType = 835;
constexpr int kShiftLeftType = 836;
constexpr int kShiftRightType = 837;
constexpr int kAndMaskType = 838;
constexpr int kOrMaskType = 839;
constexpr int kNotMaskType = 840; // the one mask without a mask word
constexpr int kNandMaskType = 841;
constexpr int kNorMaskType = 842;
constexpr int kXorMaskType = 843;
constexpr int kArrayMaxMinAvgType = 844;
constexpr int kDataMaxMinAvgType = 845;
constexpr int kRandType = 846;
// Has an analog output like the word kinds but lies just past their range, which ends at 846.
constexpr int kMemType = 847;
constexpr int kEncoderType = 848;
constexpr int kSteppingMotorType = 849;
constexpr int kSteppingMotorEdgeType = 850;
constexpr int kPulseTrainType = 851;
constexpr int kPulseTrainEdgeType = 852;
constexpr int kSegmentDisplayType = 853;
constexpr int kWordToBitType = 854;
constexpr int kUdcType = 855;
// Codes 857 to 859 are free but fold onto the pin rows of 860 to 862, so a kind added there would
// share their pins unless the row bands change.
constexpr int kCrc16Type = 856;

// Mathematical functions.
constexpr int kOddType = 860;
constexpr int kEvenType = 861;
// The word results start here: 860 and 861 have a digital output, hence kMathWordTypeFirst.
constexpr int kModuloType = 862;
constexpr int kRemainderType = 863;
constexpr int kLogarithmType = 864;
constexpr int kSquareRootType = 865;
constexpr int kAbsoluteType = 866;
constexpr int kGcdType = 867;
constexpr int kLcmType = 868;
constexpr int kPowerOf2Type = 869;
constexpr int kPowerOfEType = 870;
constexpr int kFixedPointType = 871;
constexpr int kRoundOffType = 872;
constexpr int kSineType = 873;
constexpr int kCosineType = 874;
constexpr int kTangentType = 875;
constexpr int kCotangentType = 876;
constexpr int kSecantType = 877;
constexpr int kCosecantType = 878;
constexpr int kQuadraticType = 879;

// MQTT and the late kinds.
constexpr int kMqttPublishType = 885;
// Shares pin row 125 with the data log (911), so the two must keep the same pins: a digital and a
// parameter input, no output.
constexpr int kMqttSubscribeType = 886;
constexpr int kAbPhaseOutputType = 887;
constexpr int kMovType = 888;
constexpr int kPowerMeterType = 889;
constexpr int kConstType = 890;

// Jump connectors, the data log and the ladder power rail.
constexpr int kMaleJumpType = 900;
constexpr int kFemaleJumpType = 901;
constexpr int kDataLogType = 911;
// Lies outside the ladder range 700 to 705, so a range test for ladder kinds does not catch the
// rail. It has no row in the pin table either, and its pins all read as PIN_NONE.
constexpr int kPowerRailType = 951;
