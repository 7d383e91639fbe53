// The platform core in one include: types, text, geometry, runtime classes,
// exceptions, files, archives, collections, code pages, time and drawing.
#pragma once

#include "archive.h"
#include "codepage.h"
#include "collections.h"
#include "crand.h"
#include "cstring.h"
#include "dc.h"
#include "exceptions.h"
#include "file.h"
#include "gdi.h"
#include "geometry.h"
#include "msgsink.h"
#include "object.h"
#include "stringtable.h"
#include "timeutil.h"
#include "types.h"
