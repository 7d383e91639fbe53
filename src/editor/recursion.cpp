// Feedback-loop detection through ladder contacts: a placeholder until the
// loop walk is written with the feedback-loop detection. It finds no loop,
// so the first update of a ladder program reports none and the connect and
// line-editing gestures that ask it later refuse nothing.
#include "editor/viewbase.h"

BOOL CDiagramViewBase::CheckRecursion(CConnectLineObj*) { return FALSE; }
