#include "client/dvk_sql.h"

#include "sg/sg_context.h"
#include "sg/sg_malloc.h"
#include "sg/sg_str_utils.h"

void dvk_sql__ident(SG_context* pCtx, const char* psz_name, char** ppsz)
{
    char* psz = NULL;
    SG_NULLARGCHECK_RETURN(psz_name);
    SG_NULLARGCHECK_RETURN(ppsz);
    // The escaper hands back nothing when there is nothing to double.
    SG_ERR_CHECK_RETURN(SG_sz__escape_sql_identifier(pCtx, psz_name, &psz));
    if (!psz)
        SG_ERR_CHECK_RETURN(SG_strdup(pCtx, psz_name, &psz));
    *ppsz = psz;
}

void dvk_sql__literal(SG_context* pCtx, const char* psz_text, char** ppsz)
{
    char* psz = NULL;
    SG_NULLARGCHECK_RETURN(psz_text);
    SG_NULLARGCHECK_RETURN(ppsz);
    SG_ERR_CHECK_RETURN(SG_sz__escape_sql_string(pCtx, psz_text, &psz));
    if (!psz)
        SG_ERR_CHECK_RETURN(SG_strdup(pCtx, psz_text, &psz));
    *ppsz = psz;
}

void dvk_sql__append_ident(SG_context* pCtx, SG_string* pstr, const char* psz_name)
{
    char* psz = NULL;
    SG_ERR_CHECK(dvk_sql__ident(pCtx, psz_name, &psz));
    SG_ERR_CHECK(SG_string__append__format(pCtx, pstr, "\"%s\"", psz));
fail:
    SG_NULLFREE(pCtx, psz);
}
