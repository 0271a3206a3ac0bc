// The helper's base library in one include: types, error context, messages,
// memory, strings and string pool.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_context.h"
#include "sg/sg_error.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_strpool.h"
#include "sg/sg_thread.h"
