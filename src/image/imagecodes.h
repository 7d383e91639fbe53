// The codes that name blocks inside the program image: the block code word
// of a function-block entry (function number and flag byte), the operand code
// of an input (kind, inversion, index) and the connector code of a parameter
// that points at a connector. The compiler writes them; the decoder reads
// them back with the same tables.
#pragma once

#include "platform/types.h"

namespace image {

// The table value of a function-block type (its function number in the high
// byte); 0 with no entry (811, 885, 886 and codes without a kind never reach
// the module). 887 has the value 0 and an entry.
bool HasCodeWord(int type);
WORD CodeWordTableValue(int type);
// The type whose function number is the high byte given, or 0. 0x64 names
// both the WiFi digital read (824, low byte always 0x40) and the constant
// (890, low byte 0x00 or 0x40); this answers 824. The upload's decoder tells
// them apart by series: the constant from series 0x53 on, the read below.
int TypeOfFunctionNumber(BYTE functionNumber);

// How the low byte of a code word is made.
enum class FlagGroup { Unchanged, Full, Mem, Pulse, ProtectRetain, RetainOnly };
FlagGroup FlagGroupOf(int type);
// The code word of a block of the type with its flags; refs[k] = reference
// flag k + 1 set.
WORD MakeCodeWord(int type, bool protect, bool retentive, const bool refs[4]);

// Operand kinds, bits 15-12 of an operand code.
struct OperandKind {
    int type;   // connector type code; 0 for the function blocks
    int kind;
    int first;  // number of index 0
    int size;   // numbers in the range
};
constexpr int OPERAND_FUNCTION = 7;
// The kind of a source block's type (function blocks: 300-899 with an entry);
// null for a type with no operand kind (open connectors, jump connectors ...).
const OperandKind* OperandKindOfType(int type);
const OperandKind* OperandKindByCode(int kind);
constexpr WORD OPERAND_INVERTED = 0x0400;
constexpr WORD OPERAND_UNWIRED = 0xFFFF;
constexpr WORD OPERAND_UNWIRED_INVERTED = 0xF400;
inline WORD MakeOperand(int kind, int index, bool inverted)
{
    return static_cast<WORD>((kind << 12) | (inverted ? OPERAND_INVERTED : 0) | (index & 0x3FF));
}

// Connector codes: low byte the kind code, high byte the index mod 256.
// Kind codes: I 0, C 16, S 32, status 0 48, status 1 64, Q 80, M 96/97,
// AI 128, AQ 144, AM 160/161, F 176, RM 192, RAM 208; X has 0xFFFF.
WORD MakeConnectorCode(int type, int index);

}  // namespace image
