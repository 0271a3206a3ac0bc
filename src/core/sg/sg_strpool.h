// SG_strpool: an arena for short byte strings. Space is handed out by bumping
// a position inside large zeroed chunks; pieces never move, so the pointers
// handed out stay valid for the pool's whole life. Nothing is freed one by one.
// Every piece starts on a 4-byte boundary. A pool belongs to one thread at a time.
#pragma once

#include "sg/sg_defines.h"

typedef struct _sg_strsubpool {
    SG_uint32 used;
    SG_uint32 space;
    SG_byte* pBuf;
    struct _sg_strsubpool* pNext;  // the older chunk
} sg_strsubpool;

typedef struct _sg_strpool {
    SG_uint32 subpoolSpace;
    SG_uint32 totalBytes;
    SG_uint32 countSubpools;
    SG_uint32 countItems;
    sg_strsubpool* pCurrent;
} SG_strpool;

void SG_strpool__alloc(SG_context* pCtx, SG_strpool** ppNew, SG_uint32 subpoolSpace);
void SG_strpool__free(SG_context* pCtx, SG_strpool* pPool);
// Copies sz with its terminator.
void SG_strpool__add__sz(SG_context* pCtx, SG_strpool* pPool, const char* sz, const char** ppOut);
// Copies the first len bytes (fewer when a NUL comes first) and a NUL; len 0 means all of sz.
void SG_strpool__add__buflen__sz(SG_context* pCtx, SG_strpool* pPool, const char* sz, SG_uint32 len,
                                 const char** ppOut);
// Exactly len bytes, no terminator; with pBytes NULL the space is only reserved (zeroed).
void SG_strpool__add__buflen__binary(SG_context* pCtx, SG_strpool* pPool, const SG_byte* pBytes,
                                     SG_uint32 len, SG_byte** ppOut);
// Reserves len zeroed bytes.
void SG_strpool__add__len(SG_context* pCtx, SG_strpool* pPool, SG_uint32 len, char** ppOut);

// Internal steps, exposed for the pool's tests.
void sg_strpool__get_space(SG_context* pCtx, SG_strpool* pPool, SG_uint32 len, SG_byte** ppOut);
void sg_strsubpool__alloc(SG_context* pCtx, SG_uint32 space, sg_strsubpool* pNext, sg_strsubpool** ppNew);
void sg_strsubpool__free(SG_context* pCtx, sg_strsubpool* pSub);
