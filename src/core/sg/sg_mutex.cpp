/*
 * Wraps a recursive pthread mutex in two layers: the bare functions answer a null pointer with
 * EINVAL and otherwise pass on the POSIX number, while those taking a context call them and raise
 * a nonzero number as an error. A mutex must be initialized before it is locked, and destroyed
 * only when no thread holds it.
 */
#include "sg/sg_mutex.h"

#include "sg/sg_context.h"

#include <cerrno>

int SG_mutex__init__bare(SG_mutex* pm)
{
    pthread_mutexattr_t attr;
    if (!pm)
        return EINVAL;
    int rc = pthread_mutexattr_init(&attr);
    if (rc != 0)
        return rc;
    // With the default type, a second lock by the holding thread could deadlock.
    rc = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (rc == 0)
        rc = pthread_mutex_init(pm, &attr);
    // The mutex no longer needs the attributes once it is initialized.
    pthread_mutexattr_destroy(&attr);
    return rc;
}

int SG_mutex__lock__bare(SG_mutex* pm)
{
    return pm ? pthread_mutex_lock(pm) : EINVAL;
}

int SG_mutex__trylock__bare(SG_mutex* pm, SG_bool* pb)
{
    if (!pm || !pb)
        return EINVAL;
    int rc = pthread_mutex_trylock(pm);
    if (rc == 0) {
        *pb = SG_TRUE;
        return 0;
    }
    // Another thread holds it; the holder's own trylock succeeds instead and needs its own unlock.
    if (rc == EBUSY) {
        *pb = SG_FALSE;
        return 0;
    }
    return rc;
}

int SG_mutex__unlock__bare(SG_mutex* pm)
{
    return pm ? pthread_mutex_unlock(pm) : EINVAL;
}

void SG_mutex__destroy(SG_mutex* pm)
{
    if (pm)
        pthread_mutex_destroy(pm);
}

void SG_mutex__init(SG_context* pCtx, SG_mutex* pm)
{
    SG_NULLARGCHECK_RETURN(pm);
    int rc = SG_mutex__init__bare(pm);
    if (rc != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_MUTEX_FAILED, "init: %d", rc);
}

void SG_mutex__lock(SG_context* pCtx, SG_mutex* pm)
{
    SG_NULLARGCHECK_RETURN(pm);
    int rc = SG_mutex__lock__bare(pm);
    if (rc != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_MUTEX_FAILED, "lock: %d", rc);
}

void SG_mutex__trylock(SG_context* pCtx, SG_mutex* pm, SG_bool* pb)
{
    SG_NULLARGCHECK_RETURN(pm);
    SG_NULLARGCHECK_RETURN(pb);
    int rc = SG_mutex__trylock__bare(pm, pb);
    if (rc != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_MUTEX_FAILED, "trylock: %d", rc);
}

void SG_mutex__unlock(SG_context* pCtx, SG_mutex* pm)
{
    SG_NULLARGCHECK_RETURN(pm);
    int rc = SG_mutex__unlock__bare(pm);
    if (rc != 0)
        SG_ERR_THROW_FMT_RETURN(SG_ERR_MUTEX_FAILED, "unlock: %d", rc);
}
