/*
 * Holds the installed shell pointer; setting null brings back the built-in shell.
 */
#include "editor/editorshell.h"

namespace {
CEditorShell g_builtIn;
CEditorShell* g_pShell = nullptr;
} // namespace

CEditorShell& GetEditorShell() { return g_pShell ? *g_pShell : g_builtIn; }

void SetEditorShell(CEditorShell* shell) { g_pShell = shell; }
