// SG_mutex: a recursive POSIX mutex; the thread that holds it may lock it
// again and must unlock it as often. The bare forms return the POSIX error
// number (0 on success); the context forms raise code 2 for a NULL mutex and
// code 255 "A mutex operation failed" with the operation and number.
#pragma once

#include "sg/sg_defines.h"

#include <pthread.h>

typedef pthread_mutex_t SG_mutex;

int SG_mutex__init__bare(SG_mutex* pm);
int SG_mutex__lock__bare(SG_mutex* pm);
// EBUSY is no failure: *pb becomes false. Success sets it to true.
int SG_mutex__trylock__bare(SG_mutex* pm, SG_bool* pb);
int SG_mutex__unlock__bare(SG_mutex* pm);
void SG_mutex__destroy(SG_mutex* pm);

void SG_mutex__init(SG_context* pCtx, SG_mutex* pm);
void SG_mutex__lock(SG_context* pCtx, SG_mutex* pm);
void SG_mutex__trylock(SG_context* pCtx, SG_mutex* pm, SG_bool* pb);
void SG_mutex__unlock(SG_context* pCtx, SG_mutex* pm);
