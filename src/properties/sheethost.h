// What a block property sheet needs of the diagram view that opened it: the
// window it belongs to and sends its records to, the run state, the
// document, the simulation's popups, the undo store and the view's list of
// open modeless sheets. CZorelView implements it.
#pragma once

#include "platform/afx.h"

class CWnd;
class CZorelDoc;

class IParamSheetHost {
public:
    virtual ~IParamSheetHost() = default;
    // The view's window: the sheets' parent and the receiver of WM_BLOCKPARAMS.
    virtual CWnd* GetSheetOwnerWnd() = 0;
    // 100 while the diagram is simulated.
    virtual int GetSheetEditMode() const = 0;
    virtual CZorelDoc* GetSheetDocument() const = 0;
    // Closes the analog slider and the value-entry popup of the simulation.
    virtual void CloseSheetPopups() = 0;
    virtual BOOL IsSheetPopup(const CWnd* wnd) const = 0;
    // One undo level of the whole document.
    virtual BOOL SaveSheetSnapshot() = 0;
    // A modeless sheet's window is gone: the view forgets it.
    virtual void OnParamSheetDestroyed(CWnd* sheet) = 0;
};
