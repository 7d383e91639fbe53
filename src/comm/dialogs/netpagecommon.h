// What the port pages of the program Properties sheet and the module
// dialogs share: the edit mode of the active diagram view, numbers read from
// edits, the check of typed characters, and Chinese texts.
#pragma once

#include "platform/afx.h"

#include <initializer_list>

class CWnd;

// The edit mode of the active diagram view (EDIT_MODE_SIMULATION, ...), 0 without one.
int ActiveViewEditMode();
// TRUE in simulation and online test, when the module settings are in use.
BOOL IsRunMode(int editMode);
// The number an edit shows: its leading digits, 0 when it has none; large
// values stop at 99999999 so that they stay above every range.
int EditNumber(CWnd* page, UINT id);
void SetEditNumber(CWnd* page, UINT id, int value);
// Letters A-Z, a-z and digits: what module names and passwords may hold.
BOOL IsPlainCharacter(char16_t c);
// Cuts an edit's text before its first character that allowed refuses;
// FALSE when every character passed.
BOOL CutEditText(CWnd* page, UINT id, BOOL (*allowed)(char16_t));
// In the Chinese user interface the controls take their texts from the text map.
void TranslatePageTexts(CWnd* page, std::initializer_list<UINT> ids);
// Shows or hides, enables or disables the page's controls.
void ShowControls(CWnd* page, std::initializer_list<UINT> ids, BOOL show);
void EnableControls(CWnd* page, std::initializer_list<UINT> ids, BOOL enable);
