// Opens a help page of this run's language with the desktop's program for
// HTML pages; the topic numbers are those of the help-topic map.
#pragma once

#include "platform/types.h"

void OpenHelpFile(WORD topic);
