// The helper's base library in one include.
#pragma once

#include "sg/sg_defines.h"
#include "sg/sg_context.h"
#include "sg/sg_error.h"
#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_hash.h"
#include "sg/sg_hex.h"
#include "sg/sg_malloc.h"
#include "sg/sg_misc_utils.h"
#include "sg/sg_mutex.h"
#include "sg/sg_str_utils.h"
#include "sg/sg_string.h"
#include "sg/sg_strpool.h"
#include "sg/sg_thread.h"
#include "sg/sg_time.h"
