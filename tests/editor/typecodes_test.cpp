// The type code names against the factory's table: each name holds the code
// of the class it is named after, every code of the table has a name, and
// the kinds without a class of their own keep theirs.
#include "blocks/typecodes.h"
#include "editor/blocktypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Lists type code constants with their spelling and the class name expected for each, then
// compares the list with the factory's table in both directions. The first loop asks
// BlockClassNameOf for each listed code and gathers the codes in a set. The second loop looks up
// each table entry in that set, so it has to run after the first. Codes without a class are
// finally held to literal numbers. The checks are EXPECT macros, which carry on after a failure,
// so one run reports every mismatch.
struct NamedKind {
    int code;
    const char* name;
    const char* className; // null: made as a plain block
};

// Takes the constant once and uses it both as value and as text, so the name in a failure message
// always matches the code checked. KIND(kAndType, "CBlockLogic") becomes {kAndType, "kAndType",
// "CBlockLogic"}. The values are matched by position, so their order must follow the fields of
// NamedKind.
#define KIND(code, cls) {code, #code, cls}
// Class names may repeat here, as CBlockLogic does for eight gate codes, but codes may not. The
// order of the rows doesn't matter. A class added to the factory's table needs a row here, or the
// second loop of the test fails.
const NamedKind kKinds[] = {
    KIND(kAndType, "CBlockLogic"), KIND(kAndEdgeType, "CBlockLogic"), KIND(kNandType, "CBlockLogic"),
    KIND(kNandEdgeType, "CBlockLogic"), KIND(kOrType, "CBlockLogic"), KIND(kNorType, "CBlockLogic"),
    KIND(kXorType, "CBlockLogic"), KIND(kNotType, "CBlockLogic"),
    KIND(kOnDelayType, "CBlockDPR"), KIND(kOffDelayType, "CBlockDDR"), KIND(kOnOffDelayType, "CBlockMPLR"),
    KIND(kRetentiveOnDelayType, "CBlockPLR"), KIND(kWipingRelayType, "CBlockCPG"),
    KIND(kEdgeWipingRelayType, "CBlockRPR"), KIND(kAsyncPulseGeneratorType, "CBlockAPG"),
    KIND(kRandomGeneratorType, "CBlockRG"), KIND(kStairwayLightingType, "CBlockSLS"),
    KIND(kMultipleFunctionSwitchType, "CBlockMFS"), KIND(kWeeklyTimerType, "CBlockWT"),
    KIND(kYearlyTimerType, "CBlockYT"), KIND(kAstronomicalClockType, "CBlockAC"), KIND(kStopwatchType, "CBlockSW"),
    KIND(kInputType, "CBlockIn"), KIND(kCursorKeyType, nullptr), KIND(kShiftBitType, "CBlockShift"),
    KIND(kStatusLowType, "CBlockLow"), KIND(kStatusHighType, "CBlockHigh"), KIND(kOutputType, "CBlockOut"),
    KIND(kOpenConnectorType, "CBlockOpenX"), KIND(kFlagType, "CBlockFlag"), KIND(kAnalogInputType, "CBlockAnalogIn"),
    KIND(kAnalogOutputType, "CBlockAnalogOut"), KIND(kAnalogFlagType, "CBlockAnalogFlag"),
    KIND(kFunctionKeyType, "CBlockFKey"), KIND(kRetentiveFlagType, "CBlockRM"),
    KIND(kRetentiveAnalogFlagType, "CBlockRAM"),
    KIND(kMakeContactType, "CBlockMake"), KIND(kBreakContactType, "CBlockBreak"),
    KIND(kAnalogContactType, "CBlockAContact"), KIND(kRelayCoilType, "CBlockRelayCoil"),
    KIND(kInvertedOutputType, "CBlockInvOut"), KIND(kLadderAnalogOutputType, "CBlockAOutLAD"),
    KIND(kUpDownCounterType, "CBlockCOUNTER"), KIND(kHoursCounterType, "CBlockHCOUNTER"),
    KIND(kThresholdTriggerType, "CBlockTHTRG"), KIND(kAnalogComparatorType, "CBlockACOMP"),
    KIND(kAnalogThresholdTriggerType, "CBlockATHTRG"), KIND(kAnalogAmplifierType, "CBlockAAMP"),
    KIND(kAnalogWatchdogType, "CBlockAWDOG"), KIND(kAnalogDifferentialTriggerType, "CBlockADTRG"),
    KIND(kLatchingRelayType, "CBlockLR"), KIND(kPulseRelayType, "CBlockPR"), KIND(kMessageTextType, "CBlockMSGTEXT"),
    KIND(kSoftkeyType, nullptr), KIND(kShiftRegisterType, "CBlockSREG"), KIND(kModbusReadType, "CBlockMR"),
    KIND(kModbusWriteType, "CBlockMW"), KIND(kMathInstructionType, "CBlockAMATH"), KIND(kAnalogMuxType, "CBlockAMUX"),
    KIND(kAnalogRampType, "CBlockARAMP"), KIND(kPiControllerType, "CBlockPI"), KIND(kPwmType, "CBlockPWM"),
    KIND(kAnalogFilterType, "CBlockAFILTER"), KIND(kMaxMinType, "CBlockMAXMIN"),
    KIND(kAverageValueType, "CBlockAVGVAL"), KIND(kMathErrorType, "CBlockMATHERR"),
    KIND(kWifiDigitalReadType, "CBlockWIFIIn"), KIND(kWifiDigitalWriteType, "CBlockWIFIOut"),
    KIND(kWifiAnalogReadType, "CBlockWIFIAI"), KIND(kWifiAnalogWriteType, "CBlockWIFIAOut"),
    KIND(kModbusTcpReadType, "CBlockTCPMR"), KIND(kModbusTcpWriteType, "CBlockTCPMW"),
    KIND(kBooleanType, "CBlockBoolean"), KIND(kTriggerDateTimeType, "CBlockTDT"), KIND(kBcdType, "CBlockBCD"),
    KIND(kBinaryType, "CBlockBIN"), KIND(kRotateLeftType, "CBlockROL"), KIND(kRotateRightType, "CBlockROR"),
    KIND(kShiftLeftType, "CBlockSHL"), KIND(kShiftRightType, "CBlockSHR"), KIND(kAndMaskType, "CBlockANDM"),
    KIND(kOrMaskType, "CBlockORM"), KIND(kNotMaskType, "CBlockNOTM"), KIND(kNandMaskType, "CBlockNANDM"),
    KIND(kNorMaskType, "CBlockNORM"), KIND(kXorMaskType, "CBlockXORM"),
    KIND(kArrayMaxMinAvgType, "CBlockARRMXIV"), KIND(kDataMaxMinAvgType, "CBlockACMXIV"),
    KIND(kRandType, "CBlockRAND"), KIND(kMemType, "CBlockMEM"), KIND(kEncoderType, "CBlockENCODER"),
    KIND(kSteppingMotorType, "CBlockSMC"), KIND(kSteppingMotorEdgeType, "CBlockSMCE"),
    KIND(kPulseTrainType, "CBlockPTO"), KIND(kPulseTrainEdgeType, "CBlockPTOE"),
    KIND(kSegmentDisplayType, "CBlockSEG"), KIND(kWordToBitType, "CBlockWORD2BIT"), KIND(kUdcType, "CBlockUDC"),
    KIND(kCrc16Type, "CBlockCRC16"),
    KIND(kOddType, "CBlockODD"), KIND(kEvenType, "CBlockEVEN"), KIND(kModuloType, "CBlockMOD"),
    KIND(kRemainderType, "CBlockREM"), KIND(kLogarithmType, "CBlockLOG"), KIND(kSquareRootType, "CBlockSQRT"),
    KIND(kAbsoluteType, "CBlockABS"), KIND(kGcdType, "CBlockGCD"), KIND(kLcmType, "CBlockLCM"),
    KIND(kPowerOf2Type, "CBlockPOW2"), KIND(kPowerOfEType, "CBlockEXP"), KIND(kFixedPointType, "CBlockFIX"),
    KIND(kRoundOffType, "CBlockROUND"), KIND(kSineType, "CBlockSIN"), KIND(kCosineType, "CBlockCOS"),
    KIND(kTangentType, "CBlockTAN"), KIND(kCotangentType, "CBlockCOT"), KIND(kSecantType, "CBlockSEC"),
    KIND(kCosecantType, "CBlockCSC"), KIND(kQuadraticType, "CBlockQUAD"),
    KIND(kMqttPublishType, nullptr), KIND(kMqttSubscribeType, nullptr), KIND(kAbPhaseOutputType, "CBlockABPO"),
    KIND(kMovType, "CBlockMOV"), KIND(kPowerMeterType, "CBlockPowerMeter"), KIND(kConstType, "CBlockConst"),
    KIND(kMaleJumpType, nullptr), KIND(kFemaleJumpType, nullptr), KIND(kDataLogType, "CBlockDataLog"),
    KIND(kPowerRailType, nullptr),
};
#undef KIND

TEST(TypeCodeNames, EachNameHoldsTheCodeOfItsClass)
{
    // Serves two checks: finding repeats while it fills, and then showing which table codes have a
    // name.
    std::set<int> codes;
    for (const NamedKind& k : kKinds) {
        // insert gives false in second when the code is already there, so the later of two equal
        // names is the one reported. The class comparison below would miss such a repeat, since
        // both names would get the same class back.
        EXPECT_TRUE(codes.insert(k.code).second) << k.name << " repeats " << k.code;
        // Null here means that no class name was found for the code, which is the expected answer
        // for rows with a null className.
        const char* cls = BlockClassNameOf(k.code);
        // EXPECT_STREQ compares the text, not the pointers, and reports a null cls as a mismatch
        // instead of reading through it.
        if (k.className)
            EXPECT_STREQ(cls, k.className) << k.name << " = " << k.code;
        else
            EXPECT_EQ(cls, nullptr) << k.name << " = " << k.code;
    }
    // No code of the table goes without a name.
    for (const BlockClassEntry& e : BlockClassTable())
        EXPECT_TRUE(codes.count(e.type)) << e.type << " " << e.className << " has no name";
    // The kinds outside the table, by the registry's ranges and limits.
    EXPECT_EQ(kCursorKeyType, 601);
    // The loop only shows that such a code has no class, which other unused numbers would satisfy
    // too, so the literal is what fixes the value.
    EXPECT_EQ(kSoftkeyType, 811);
    EXPECT_EQ(kMqttPublishType, 885);
    // Swapping 885 and 886 would pass both loops, because the two rows expect null and the codes
    // would still differ. Only these literals tell the pair apart.
    EXPECT_EQ(kMqttSubscribeType, 886);
    EXPECT_EQ(kMaleJumpType, 900);
    // The same holds for the pair 900 and 901.
    EXPECT_EQ(kFemaleJumpType, 901);
    // With this line, each nullptr row of kKinds has its number checked. A new row of that kind
    // needs its own line here.
    EXPECT_EQ(kPowerRailType, 951);
}

} // namespace
