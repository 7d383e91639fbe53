// The module settings that Convert to FBD carries from a ladder program
// into the new function block program.
#pragma once

class CZorelDoc;

void CopyProgramSettings(CZorelDoc& target, const CZorelDoc& source);
