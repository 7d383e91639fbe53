// Texts of the diagram editing: a placement outside the diagram area, the
// limits of the program and of each block kind, and a number or operand that
// a running sheet asked for but another block holds.
#include "editor/zorelview_ids.h"
#include "platform/stringtable.h"

#include <iterator>

namespace {

// Each row ties a string id to its US English text. IDS_BLOCK_LIMIT is a printf-style format with
// a single %d, so whatever formats it has to pass one integer, and a translation must keep that
// one %d. The other rows hold no conversion and can be shown as they stand.
const StringTableEntry kEnglish[] = {
    {IDS_PLACED_OUTSIDE, u"ERROR: Block can not be placed out side of the FBD base"},
    {IDS_BLOCK_LIMIT, u"your program has taken %d blocks,can't  add new block"},
    {IDS_INSUFFICIENT_RESOURCES, u"Insufficient Resources to create/paste the blocks."},
    {IDS_LIMIT_INPUTS, u"All available Inputs are in use!"},
    {IDS_LIMIT_CURSORS, u"All available Cursors are in use!"},
    {IDS_LIMIT_SHIFTS, u"All available Shifts are in use!"},
    {IDS_LIMIT_STATUS_LOWS, u"All available Status-Lows are in use!"},
    {IDS_LIMIT_STATUS_HIGHS, u"All available Status-Highs are in use!"},
    {IDS_LIMIT_OUTPUTS, u"All available Outputs are in use!"},
    {IDS_LIMIT_OPEN_CONNECTORS, u"All available Open Connectors are in use!"},
    {IDS_LIMIT_FLAGS, u"All available Flags are in use!"},
    {IDS_LIMIT_ANALOG_INPUTS, u"All available Analog Inputs are in use!"},
    {IDS_LIMIT_ANALOG_OUTPUTS, u"All available Analog Outputs are in use!"},
    {IDS_LIMIT_ANALOG_FLAGS, u"All available Analog Flags are in use!"},
    {IDS_LIMIT_FUNCTION_KEYS, u"All Available TD Function Keys are in use!"},
    {IDS_LIMIT_RETENTIVE_FLAGS, u"All available Retentive Flags are in use!"},
    {IDS_LIMIT_RETENTIVE_ANALOG_FLAGS, u"All available Retentive Analog Flags are in use!"},
    {IDS_LIMIT_MAKE_CONTACTS, u"All Available Make contacts are in use!"},
    {IDS_LIMIT_BREAK_CONTACTS, u"All Available Break contacts are in use!"},
    {IDS_LIMIT_ANALOG_CONTACTS, u"All Available Analog contacts are in use!"},
    {IDS_LIMIT_RELAY_COILS, u"All Available Relay Coils/Inverted outputs are in use!"},
    {IDS_LIMIT_MESSAGE_TEXTS, u"All available Message Text Blocks are in use!"},
    {IDS_LIMIT_SHIFT_REGISTERS, u"All available Shift Register Blocks are in use!"},
    {IDS_LIMIT_ANALOG_FILTERS, u"All available Analog filter Blocks are in use!"},
    {IDS_LIMIT_MQTT_PUBLISH, u"All available MQTT Publish Blocks are in use!"},
    {IDS_LIMIT_MQTT_SUBSCRIBE, u"All available MQTT Subscribe Blocks are in use!"},
    {IDS_LIMIT_DATA_LOG, u"All available Data Log Block is in use!"},
    {IDS_NUMBER_TAKEN, u"Another block already has this number. The block keeps its number."},
    {IDS_NUMBER_INVALID, u"The number is not valid for this block. The block keeps its number."},
    {IDS_OPERAND_TAKEN, u"Another element already stands for this operand. The element keeps its operand."},
};

// The editor's own texts in Chinese; the others fall back to English.
const StringTableEntry kChinese[] = {
    {IDS_NUMBER_TAKEN, u"另一个功能块已使用此编号。该功能块保留原来的编号。"},
    {IDS_NUMBER_INVALID, u"此编号对该功能块无效。该功能块保留原来的编号。"},
    {IDS_OPERAND_TAKEN, u"另一个元件已使用此操作数。该元件保留原来的操作数。"},
};

// The one object of this type, g_registrar, does its work in its constructor, which runs during
// static initialization. Both tables stand above it and hold constant data, so they are ready by
// then. The order between source files is not fixed by the language, so nothing here may count on
// another file having registered its texts first.
struct Registrar {
    Registrar()
    {
        // std::size takes the row count from the array itself, so a row added to the table is
        // registered with no second place to edit.
        AfxRegisterStringTable(LANG_ENGLISH_US, kEnglish, std::size(kEnglish));
        // Hands over three rows under the same ids as in the English table. To translate another
        // text, add its row to kChinese with the id it has in kEnglish.
        AfxRegisterStringTable(LANG_CHINESE_SIMPLIFIED, kChinese, std::size(kChinese));
    }
} g_registrar;

} // namespace
