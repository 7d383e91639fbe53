// Every public header of the block model compiles on its own.
#include "blocks/blockiface.h"
#include "blocks/blockobj.h"
#include "blocks/comment.h"
#include "blocks/connectline.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "blocks/simclock.h"
