// The grid's side of the in-place parameter editor: the editor itself lives
// with the message-text display pages, which install its maker.
#pragma once

#include "lcd/gridctrl.h"

using GridParamEditorFactory = IGridParamEditor* (*)(CGridCtrl* grid);
void SetGridParamEditorFactory(GridParamEditorFactory factory);

// A double click in a display page: opens the editor over the widget under
// the pointer when its block's item may be changed in place.
BOOL OpenParamEditorOnDoubleClick(CGridCtrl* grid);
