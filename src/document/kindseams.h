// What the document asks of block kinds whose data it handles itself: the
// message-text block's widget vectors (stored by the document after the
// object lists), the data log's items (resolved after loading) and the
// run-time values the simulated slave shows in a function block's register
// slots. A kind class derives from the interface it serves besides its block
// class; the document finds it with dynamic_cast.
#pragma once

#include "platform/afx.h"

class CBlockObj;

// The message-text block (CBlockMSGTEXT): eight vectors of CWidget objects,
// 0 to 3 the four lines of the first character set, 4 to 7 those of the
// second. The block owns the widgets.
class IMessageTextWidgets {
public:
    virtual ~IMessageTextWidgets() = default;
    virtual CObArray& GetWidgetVector(int index) = 0;
};

// The data log (CBlockDataLog): its items after loading.
class IDataLogItems {
public:
    virtual ~IDataLogItems() = default;
    // Sizes the item table to the item count stored with the block record.
    virtual void SizeItemsToStoredCount() = 0;
    virtual int GetItemCount() const = 0;
    // The item's name and the block number it logs.
    virtual CString GetItemText(int index) const = 0;
    virtual int GetItemNumber(int index) const = 0;
    // The block an item logs, or null.
    virtual void SetItemBlock(int index, CBlockObj* block) = 0;
    virtual CBlockObj* GetItemBlock(int index) const = 0;
    // After renumbering: the item's new block number and its name.
    virtual void RenameItem(int index, int number, const CString& text) = 0;
    // Removes an item; the item count follows.
    virtual void RemoveItem(int index) = 0;
    // The name of the parameter an item logs (empty for a connector).
    virtual CString GetItemParameter(int index) const = 0;
    // The data log page rebuilds the list: it empties it, then appends the
    // items in order; the item count follows.
    virtual void ClearItems() = 0;
    virtual void AppendItem(const CString& text, const CString& parameter, int number, int paramIndex,
                            CBlockObj* block) = 0;
};

// Register slots of a function block in the simulated slave's table: the
// kind gives the 16-bit value of a slot that carries one of its own run-time
// values (see the slot table of the simulation operand tables). Called on the
// user-interface thread only.
class ISimSlotValues {
public:
    virtual ~ISimSlotValues() = default;
    // FALSE when the kind has no value for that slot.
    virtual BOOL GetSimSlotValue(int slot, int32_t* value) const = 0;
};

// The message-text block's text cells (CBlockMSGTEXT), which Paste empties
// when the two programs use other character sets.
class IMessageTextCells {
public:
    virtual ~IMessageTextCells() = default;
    // Cell 0 to 23 of line 0 to 3 of character set 0 or 1.
    virtual CString& GetTextCell(int set, int line, int cell) = 0;
};

// The analog kinds' own two set values (CBlockAnalog), which Paste sets back
// when their references are dropped.
class IAnalogSetValues {
public:
    virtual ~IAnalogSetValues() = default;
    virtual void SetOwnSetValue(int which, int value) = 0;
};

// The local data area of a Modbus Read or Write block (CBlockMR, CBlockMW).
class IModbusLocalArea {
public:
    virtual ~IModbusLocalArea() = default;
    virtual int GetLocalDataArea() const = 0;
};

// A message-text widget that shows a block (CWidget): when two function
// blocks swap their numbers the widget stays on the block it showed; when its
// block is deleted, renumbered or replaced the editor follows it here.
class IBlockWidget {
public:
    virtual ~IBlockWidget() = default;
    virtual int GetShownBlockNumber() const = 0;
    // The block shown, or null when its number names no block.
    virtual CBlockObj* GetShownBlock() const = 0;
    // Shows the block: its pointer and its number. Null forgets the block and
    // keeps the number.
    virtual void ShowBlock(CBlockObj* block) = 0;
    // FALSE for the one kind that stands without a block (the graph picture).
    virtual BOOL NeedsBlock() const = 0;
};

// A message-text widget as its message-text block handles it: the block's
// copy makes new widgets, and its activation starts its scopes' traces anew.
class IMessageTextWidget {
public:
    virtual ~IMessageTextWidget() = default;
    // A new widget of the same class with every field copied.
    virtual CObject* CloneWidget() = 0;
    // A scope forgets its samples; its next sample is due one scope time after clockMs.
    virtual void RestartScope(int64_t clockMs) = 0;
    // The grid row (1 to 4) of the widget's first line.
    virtual int GetFirstRow() const = 0;
    // A running program keeps an applied widget only when it shows a block or
    // draws a picture: every other one has nothing to show there.
    virtual BOOL KeptByRunningApply() const = 0;
};
