/*
 * Holds the pointer to the installed application shell and hands out a built-in shell while that
 * pointer is null; scoped installers must end in reverse order, because each puts back the pointer
 * it found.
 */
#include "document/docshell.h"

DWORD g_dwModuleAddress = 0xC0A8010A; // 192.168.1.10
DWORD g_dwModuleMask = 0xFFFFFF00;    // 255.255.255.0
DWORD g_dwModuleGateway = 0xC0A80101; // 192.168.1.1

namespace {
CDocumentShell& BuiltInShell()
{
    static CDocumentShell shell;
    return shell;
}
CDocumentShell* g_pShell = nullptr;
} // namespace

CDocumentShell& GetDocumentShell() { return g_pShell ? *g_pShell : BuiltInShell(); }

void SetDocumentShell(CDocumentShell* shell) { g_pShell = shell; }

CScopedDocumentShell::CScopedDocumentShell(CDocumentShell* shell) : m_prev(g_pShell) { g_pShell = shell; }

CScopedDocumentShell::~CScopedDocumentShell() { g_pShell = m_prev; }
