/*
 * Cuts SQL text into SQLite's tokens and uses them to judge whether a text can stand as one
 * expression. get_token picks a scanner by the first byte, stores the token class and returns the
 * length in bytes; that is 0 only at the terminating NUL, so a caller can advance by it until
 * SG_TK_END. No state is kept between calls. The expression test runs that loop and tracks
 * parenthesis depth, the first token and the items outside parentheses; it checks shape, not
 * grammar.
 */
#include "sg/sg_sql_tokenizer.h"

#include "dnativesqlite/dnativesqlite.h"

namespace {

// Character classes of SQLite's tokenizer.
bool is_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_xdigit(unsigned char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Bytes from 0x80 up count as identifier characters, which keeps UTF-8 names in one piece.
bool is_id_char(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '$' || c >= 0x80;
}

// A doubled delimiter stands for one inside the text, so 'it''s' is a single token of 7 bytes.
// Without a closing delimiter the token runs to the NUL and is illegal.
int32_t quoted(const unsigned char* z, int tk_closed, int* p_token)
{
    unsigned char delim = z[0];
    int32_t i = 1;
    for (; z[i]; i++)
    {
        if (z[i] == delim)
        {
            if (z[i + 1] == delim)
                i++;
            else
                break;
        }
    }
    if (z[i] == delim)
    {
        *p_token = tk_closed;
        return i + 1;
    }
    *p_token = SG_TK_ILLEGAL;
    return i;
}

// Also entered at a dot followed by a digit, when the first loop takes nothing. 1.5e-3 is a float
// of 6 bytes, and 1. is a float as well.
int32_t number(const unsigned char* z, int* p_token)
{
    int32_t i = 0;
    *p_token = SG_TK_INTEGER;
    while (is_digit(z[i]))
        i++;
    if (z[i] == '.')
    {
        i++;
        while (is_digit(z[i]))
            i++;
        *p_token = SG_TK_FLOAT;
    }
    // z[i + 1] is only looked at when z[i] is a letter, and z[i + 2] only when
    // z[i + 1] is a sign, so nothing past the NUL is read.
    if ((z[i] == 'e' || z[i] == 'E')
        && (is_digit(z[i + 1]) || ((z[i + 1] == '+' || z[i + 1] == '-') && is_digit(z[i + 2]))))
    {
        i += 2;
        while (is_digit(z[i]))
            i++;
        *p_token = SG_TK_FLOAT;
    }
    // Identifier characters directly after a number spoil it: 12ab is one illegal token of 4
    // bytes, not a number and a name.
    while (is_id_char(z[i]))
    {
        *p_token = SG_TK_ILLEGAL;
        i++;
    }
    return i;
}

// Scans a prefix character and a name that may hold :: and end in a parenthesized suffix, so $x(1)
// is one token of 5 bytes. n counts name characters only; a lone prefix, or one followed just by
// ::, is illegal.
int32_t named_variable(const unsigned char* z, int* p_token)
{
    int n = 0;
    int32_t i = 1;
    *p_token = SG_TK_VARIABLE;
    for (; z[i]; i++)
    {
        unsigned char c = z[i];
        if (is_id_char(c))
            n++;
        else if (c == '(' && n > 0)
        {
            do
            {
                i++;
            } while (z[i] && !is_space(z[i]) && z[i] != ')');
            // White space or the NUL before the closing parenthesis ends the suffix early and
            // makes the token illegal.
            if (z[i] == ')')
                i++;
            else
                *p_token = SG_TK_ILLEGAL;
            break;
        }
        else if (c == ':' && z[i + 1] == ':')
            i++;
        else
            break;
    }
    if (n == 0)
        *p_token = SG_TK_ILLEGAL;
    return i;
}

// Only z is folded, so psz_word must be upper case. Both must end together, so a mere prefix does
// not match.
bool equals_ci(const unsigned char* z, int32_t n, const char* psz_word)
{
    int32_t i = 0;
    for (; i < n && psz_word[i]; i++)
    {
        unsigned char a = z[i];
        if (a >= 'a' && a <= 'z')
            a = (unsigned char)(a - 'a' + 'A');
        if (a != (unsigned char)psz_word[i])
            return false;
    }
    return i == n && psz_word[i] == 0;
}

} // namespace

int32_t get_token(const char* psz, int* p_token)
{
    const unsigned char* z = (const unsigned char*)psz;
    int32_t i;
    switch (z[0])
    {
    case 0:
        *p_token = SG_TK_END;
        return 0;
    case ' ':
    case '\t':
    case '\n':
    case '\f':
    case '\r':
        // A vertical tab continues a run of white space but does not start one.
        for (i = 1; is_space(z[i]); i++)
        {
        }
        *p_token = SG_TK_SPACE;
        return i;
    case '-':
        if (z[1] == '-')
        {
            // The newline is left for the next token.
            for (i = 2; z[i] && z[i] != '\n'; i++)
            {
            }
            *p_token = SG_TK_SPACE;
            return i;
        }
        *p_token = SG_TK_MINUS;
        return 1;
    case '/':
        if (z[1] == '*' && z[2] != 0)
        {
            for (i = 2; z[i] && !(z[i] == '*' && z[i + 1] == '/'); i++)
            {
            }
            if (z[i])
                i += 2;
            *p_token = SG_TK_SPACE;
            return i;
        }
        *p_token = SG_TK_SLASH;
        return 1;
    case '(':
        *p_token = SG_TK_LP;
        return 1;
    case ')':
        *p_token = SG_TK_RP;
        return 1;
    case ';':
        *p_token = SG_TK_SEMI;
        return 1;
    case ',':
        *p_token = SG_TK_COMMA;
        return 1;
    case '+':
        *p_token = SG_TK_PLUS;
        return 1;
    case '*':
        *p_token = SG_TK_STAR;
        return 1;
    case '%':
        *p_token = SG_TK_REM;
        return 1;
    case '&':
        *p_token = SG_TK_BITAND;
        return 1;
    case '~':
        *p_token = SG_TK_BITNOT;
        return 1;
    case '=':
        *p_token = SG_TK_EQ;
        return z[1] == '=' ? 2 : 1;
    case '<':
        if (z[1] == '=')
        {
            *p_token = SG_TK_LE;
            return 2;
        }
        if (z[1] == '>')
        {
            *p_token = SG_TK_NE;
            return 2;
        }
        if (z[1] == '<')
        {
            *p_token = SG_TK_LSHIFT;
            return 2;
        }
        *p_token = SG_TK_LT;
        return 1;
    case '>':
        if (z[1] == '=')
        {
            *p_token = SG_TK_GE;
            return 2;
        }
        if (z[1] == '>')
        {
            *p_token = SG_TK_RSHIFT;
            return 2;
        }
        *p_token = SG_TK_GT;
        return 1;
    case '!':
        // A lone "!" is illegal and two bytes long, except at the very end of
        // the text, where the second byte would be the terminating NUL.
        *p_token = (z[1] == '=') ? SG_TK_NE : SG_TK_ILLEGAL;
        return z[1] ? 2 : 1;
    case '|':
        if (z[1] == '|')
        {
            *p_token = SG_TK_CONCAT;
            return 2;
        }
        *p_token = SG_TK_BITOR;
        return 1;
    case '\'':
        return quoted(z, SG_TK_STRING, p_token);
    case '"':
    case '`':
        return quoted(z, SG_TK_ID, p_token);
    case '.':
        if (!is_digit(z[1]))
        {
            *p_token = SG_TK_DOT;
            return 1;
        }
        return number(z, p_token);
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return number(z, p_token);
    case '?':
        for (i = 1; is_digit(z[i]); i++)
        {
        }
        *p_token = SG_TK_VARIABLE;
        return i;
    case '#':
        if (is_digit(z[1]))
        {
            for (i = 1; is_digit(z[i]); i++)
            {
            }
            *p_token = SG_TK_REGISTER;
            return i;
        }
        return named_variable(z, p_token);
    case '$':
    case ':':
    case '@':
        return named_variable(z, p_token);
    case '[':
        // Brackets have no escape: the first ] ends the name.
        for (i = 1; z[i] && z[i] != ']'; i++)
        {
        }
        if (z[i] == ']')
        {
            *p_token = SG_TK_ID;
            return i + 1;
        }
        *p_token = SG_TK_ILLEGAL;
        return i;
    case 'x':
    case 'X':
        if (z[1] == '\'')
        {
            *p_token = SG_TK_BLOB;
            for (i = 2; is_xdigit(z[i]); i++)
            {
            }
            // The prefix x' takes two bytes, so i is even exactly when the digit count is. x'1F'
            // stops at 4 and is valid; x'1F2' stops at 5 and is illegal.
            if (z[i] != '\'' || (i % 2) != 0)
            {
                *p_token = SG_TK_ILLEGAL;
                while (z[i] && z[i] != '\'')
                    i++;
            }
            // Takes in the closing quote even of an illegal blob, so the next token does not start
            // on it.
            if (z[i])
                i++;
            return i;
        }
        break;
    default:
        break;
    }

    // Taking one byte here keeps a caller's loop moving past characters that start no token.
    if (!is_id_char(z[0]))
    {
        *p_token = SG_TK_ILLEGAL;
        return 1;
    }
    for (i = 1; is_id_char(z[i]); i++)
    {
    }
    if (!dvk__sqlite_keyword_check(psz, i))
        *p_token = SG_TK_ID;
    else if (equals_ci(z, i, "NULL"))
        *p_token = SG_TK_NULL;
    else
        *p_token = SG_TK_KEYWORD;
    return i;
}

int sg_sql__is_single_expression(const char* psz, int form)
{
    if (!psz)
        return 0;
    int depth = 0;
    int top_level_items = 0; // groups and tokens seen at depth 0
    int first = SG_TK_END;   // class of the first significant token
    bool sign_then_number = false;
    int count = 0;
    for (const char* p = psz;;)
    {
        int tk = SG_TK_END;
        int32_t n = get_token(p, &tk);
        if (tk == SG_TK_END)
            break;
        // A comment could swallow what the generator writes after the
        // expression (its closing parenthesis, the next clause), so an
        // expression from outside may hold white space but no comment.
        if (tk == SG_TK_SPACE && (*p == '-' || *p == '/'))
            return 0;
        p += n;
        if (tk == SG_TK_SPACE)
            continue;
        // A semicolon is refused at any depth, even inside parentheses.
        if (tk == SG_TK_ILLEGAL || tk == SG_TK_SEMI)
            return 0;
        if (count == 0)
            first = tk;
        else if (count == 1 && (first == SG_TK_MINUS || first == SG_TK_PLUS)
                 && (tk == SG_TK_INTEGER || tk == SG_TK_FLOAT))
            sign_then_number = true;
        count++;
        if (tk == SG_TK_LP)
        {
            // A group counts as one item and its contents add nothing: (a+b) gives 1, (a)+(b)
            // gives 3.
            if (depth == 0)
                top_level_items++;
            depth++;
        }
        else if (tk == SG_TK_RP)
        {
            // Checked at each step because the final depth can mislead: "a) + (b" ends at 0 but
            // closes a parenthesis it never opened.
            if (--depth < 0)
                return 0;
        }
        else if (depth == 0)
            top_level_items++;
    }
    if (count == 0 || depth != 0)
        return 0;
    switch (form)
    {
    // Passing the checks above is enough for this form: a + b is accepted here and refused by the
    // other two.
    case SG_SQL_EXPR__ENCLOSED:
        return 1;
    case SG_SQL_EXPR__PARENTHESIZED:
        // With a single item, the opening parenthesis that comes first is closed by the last
        // token.
        return first == SG_TK_LP && top_level_items == 1;
    case SG_SQL_EXPR__DEFAULT:
        if (first == SG_TK_LP)
            return top_level_items == 1;
        // Accepts a signed number: -5 has two tokens and two items. -x has the same counts but is
        // refused, as no number follows the sign.
        if (top_level_items == 2 && count == 2 && sign_then_number)
            return 1;
        if (top_level_items != 1)
            return 0;
        // Here the text is exactly one token, since anything after it would have added an item or
        // failed. now() has two items and was refused above, while (now()) passes as a group.
        // Variables and operators are refused.
        switch (first)
        {
        case SG_TK_STRING:
        case SG_TK_INTEGER:
        case SG_TK_FLOAT:
        case SG_TK_BLOB:
        case SG_TK_NULL:
        case SG_TK_KEYWORD:
        case SG_TK_ID:
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}
