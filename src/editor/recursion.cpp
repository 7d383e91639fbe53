// Feedback-loop detection through ladder contacts. The loop walk comes with
// the connect gesture; until then no line is taken for a loop.
#include "editor/viewbase.h"

BOOL CDiagramViewBase::CheckRecursion(CConnectLineObj*) { return FALSE; }
