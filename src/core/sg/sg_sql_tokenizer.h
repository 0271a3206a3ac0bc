// SQL tokenizer that reads text by SQLite's own token rules, so that a literal
// it accepts is read the same way when the text is later handed to SQLite.
#pragma once

#include <cstdint>

enum sg_sql_token
{
    SG_TK_END = 0,
    SG_TK_SPACE,
    SG_TK_ILLEGAL,
    SG_TK_LP,
    SG_TK_RP,
    SG_TK_MINUS,
    SG_TK_ID,
    SG_TK_STRING,
    SG_TK_INTEGER,
    SG_TK_FLOAT,
    SG_TK_BLOB,
    SG_TK_VARIABLE,
    SG_TK_REGISTER,
    SG_TK_NULL,    // the keyword NULL
    SG_TK_KEYWORD, // every other keyword
    SG_TK_SEMI,
    SG_TK_COMMA,
    SG_TK_DOT,
    SG_TK_PLUS,
    SG_TK_STAR,
    SG_TK_SLASH,
    SG_TK_REM,
    SG_TK_CONCAT,
    SG_TK_EQ,
    SG_TK_NE,
    SG_TK_LT,
    SG_TK_LE,
    SG_TK_GT,
    SG_TK_GE,
    SG_TK_LSHIFT,
    SG_TK_RSHIFT,
    SG_TK_BITAND,
    SG_TK_BITOR,
    SG_TK_BITNOT,
};

// Length in bytes of the token that starts at z (a NUL-terminated text) and its
// class in *p_token. The end token (at the NUL) has length 0; every other token
// has length at least 1 and never extends past the terminating NUL. Takes no
// error context and never fails.
int32_t get_token(const char* z, int* p_token);

// How an expression from outside (a default or a check of the server's schema)
// will be placed in generated SQL, which decides what it may look like.
enum sg_sql_expr_form
{
    // Inside parentheses that the generator writes itself ("CHECK (%s)"): the
    // expression must not close them early.
    SG_SQL_EXPR__ENCLOSED = 0,
    // Standing on its own with its own parentheses ("CHECK %s"): exactly one
    // parenthesized group and nothing around it.
    SG_SQL_EXPR__PARENTHESIZED,
    // After DEFAULT: one parenthesized group, or one literal, keyword or name,
    // optionally signed, as SQLite's DEFAULT clause allows.
    SG_SQL_EXPR__DEFAULT,
};

// Whether the text is one expression of the given form that cannot change what
// the statement around it does: every token legal, no statement separator and
// no comment, parentheses balanced and never closed before they open, not empty. Returns
// non-zero when the text is acceptable.
int sg_sql__is_single_expression(const char* psz, int form);
