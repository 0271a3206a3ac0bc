/*
 * Checks how get_token splits SQL text into classed lengths, and which texts
 * sg_sql__is_single_expression accepts in each of three forms. The shared driver, tokens_of, calls
 * get_token again and again, moving on by each returned length until the end token, and asserts
 * that the lengths add up to the text. The table test compares the first token and then sends the
 * whole text through the driver, while the random test relies on the driver's assertions alone.
 */
#include "sg/sg_sql_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One result of get_token: the class from its out-parameter and its return value, a length in
// bytes. Offsets are not kept, since they follow from summing the lengths.
struct Tok
{
    int cls;
    int len;
};

// Copies the text into a buffer of exactly its size (plus the NUL), so that
// AddressSanitizer sees any read past the terminator.
std::vector<Tok> tokens_of(const std::string& s)
{
    // The text must hold no NUL of its own: get_token is given no length, so only the terminator
    // tells it where to stop.
    char* buf = static_cast<char*>(malloc(s.size() + 1));
    memcpy(buf, s.c_str(), s.size() + 1);
    std::vector<Tok> out;
    size_t pos = 0;
    for (;;)
    {
        // Reset for each token, so a class left over from the previous call cannot pass for this
        // one's.
        int cls = -1;
        int32_t n = get_token(buf + pos, &cls);
        out.push_back({cls, n});
        // The end token is stored before the loop stops, so an empty text still gives one entry.
        if (cls == SG_TK_END)
            break;
        EXPECT_GT(n, 0) << "only the end token may be empty, text: " << s;
        pos += (size_t)n;
        EXPECT_LE(pos, s.size()) << "token ran past the end of: " << s;
        // EXPECT only records a failure and carries on. Without this exit a length of 0 would loop
        // forever, and a position past the terminator would be read on the next round.
        if (n <= 0 || pos > s.size())
            break;
    }
    // The end token does not move pos, so pos is now the terminator's offset: "12 " goes 0, 2, 3
    // and its size is 3.
    EXPECT_EQ(pos, s.size()) << "token lengths must add up to the text length: " << s;
    free(buf);
    return out;
}

// Only the first token of text is described; whatever follows it shows where the token has to
// stop.
struct FirstTokenCase
{
    const char* name;
    const char* text;
    int cls;
    int len;
};

// Lengths are bytes: the accented word is 2 + 1 + 2 = 5. A vertical tab may continue a run of
// blanks but not start one. Illegal tokens also have a length, covering the rejected stretch:
// "0x1F" gives 4, but "1e+" gives 2, which leaves the plus sign as the next token.
TEST(SqlTokenizer, FirstTokenOfEachKind)
{
    const FirstTokenCase cases[] = {
        {"empty", "", SG_TK_END, 0},
        {"space run incl vtab", " \t\v\n x", SG_TK_SPACE, 5},
        {"leading vtab illegal", "\vx", SG_TK_ILLEGAL, 1},
        {"line comment stops before LF", "--x\ny", SG_TK_SPACE, 3},
        {"line comment to end", "-- abc", SG_TK_SPACE, 6},
        {"minus", "-1", SG_TK_MINUS, 1},
        {"block comment", "/* a */b", SG_TK_SPACE, 7},
        {"open block comment to end", "/* abc", SG_TK_SPACE, 6},
        {"slash star at end is slash", "/*", SG_TK_SLASH, 1},
        {"slash", "/2", SG_TK_SLASH, 1},
        {"lp", "(", SG_TK_LP, 1},
        {"rp", ")", SG_TK_RP, 1},
        {"semi", ";", SG_TK_SEMI, 1},
        {"comma", ",", SG_TK_COMMA, 1},
        {"plus", "+", SG_TK_PLUS, 1},
        {"star", "*", SG_TK_STAR, 1},
        {"rem", "%", SG_TK_REM, 1},
        {"bitand", "&", SG_TK_BITAND, 1},
        {"bitnot", "~", SG_TK_BITNOT, 1},
        {"eq", "=1", SG_TK_EQ, 1},
        {"eqeq", "==1", SG_TK_EQ, 2},
        {"le", "<=", SG_TK_LE, 2},
        {"ne <>", "<>", SG_TK_NE, 2},
        {"lshift", "<<", SG_TK_LSHIFT, 2},
        {"lt", "<1", SG_TK_LT, 1},
        {"ge", ">=", SG_TK_GE, 2},
        {"rshift", ">>", SG_TK_RSHIFT, 2},
        {"gt", ">1", SG_TK_GT, 1},
        {"ne !=", "!=", SG_TK_NE, 2},
        {"bang illegal", "!x", SG_TK_ILLEGAL, 2},
        {"bang at end", "!", SG_TK_ILLEGAL, 1},
        {"concat", "||", SG_TK_CONCAT, 2},
        {"bitor", "|1", SG_TK_BITOR, 1},
        {"string", "'ab''c' x", SG_TK_STRING, 7},
        {"unterminated string", "'abc", SG_TK_ILLEGAL, 4},
        {"dq identifier", "\"a\"\"b\"", SG_TK_ID, 6},
        {"backquote identifier", "`ab`", SG_TK_ID, 4},
        {"dot", ".x", SG_TK_DOT, 1},
        {"float .5", ".5", SG_TK_FLOAT, 2},
        {"integer", "12 ", SG_TK_INTEGER, 2},
        {"float 1.5", "1.5", SG_TK_FLOAT, 3},
        {"float 1e5", "1e5", SG_TK_FLOAT, 3},
        {"float 1e-5", "1e-5", SG_TK_FLOAT, 4},
        {"1e illegal", "1e", SG_TK_ILLEGAL, 2},
        {"hex illegal", "0x1F", SG_TK_ILLEGAL, 4},
        {"1e+ at end", "1e+", SG_TK_ILLEGAL, 2},
        {"variable ?", "?12 ", SG_TK_VARIABLE, 3},
        {"register", "#12", SG_TK_REGISTER, 3},
        {"named :", ":abc ", SG_TK_VARIABLE, 4},
        {"named with ::", "$a::b", SG_TK_VARIABLE, 5},
        {"named suffix", "$a(x) ", SG_TK_VARIABLE, 5},
        {"named suffix space", "$a(x y)", SG_TK_ILLEGAL, 4},
        {"named suffix at end", "@a(x", SG_TK_ILLEGAL, 4},
        {"named empty", "@ ", SG_TK_ILLEGAL, 1},
        {"hash not digit", "#a", SG_TK_VARIABLE, 2},
        {"blob", "x'0A0b'", SG_TK_BLOB, 7},
        {"blob odd", "x'ABC' z", SG_TK_ILLEGAL, 6},
        {"blob bad digit", "X'0G'", SG_TK_ILLEGAL, 5},
        {"blob unterminated", "x'00", SG_TK_ILLEGAL, 4},
        {"bracket identifier", "[a b]c", SG_TK_ID, 5},
        {"bracket open", "[ab", SG_TK_ILLEGAL, 3},
        {"N is identifier", "N'abc'", SG_TK_ID, 1},
        {"word identifier", "newid()", SG_TK_ID, 5},
        {"keyword null lower", "null", SG_TK_NULL, 4},
        {"keyword null mixed", "NuLl)", SG_TK_NULL, 4},
        {"keyword select", "select 1", SG_TK_KEYWORD, 6},
        {"utf8 identifier", "\xc3\xa9t\xc3\xa9 ", SG_TK_ID, 5},
        {"other byte illegal", "^", SG_TK_ILLEGAL, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string s = c.text;
        char* buf = static_cast<char*>(malloc(s.size() + 1));
        memcpy(buf, s.c_str(), s.size() + 1);
        int cls = -1;
        EXPECT_EQ(get_token(buf, &cls), c.len);
        EXPECT_EQ(cls, c.cls);
        free(buf);
        tokens_of(s); // the whole text: lengths add up, nothing past the end
    }
}

// The N prefix is an identifier of its own and the quoted text a separate string. The lengths are
// 1+1+5+1+1+3+1+0 = 13, the size of the text.
TEST(SqlTokenizer, SequenceOfAHostDefault)
{
    auto t = tokens_of("(N'abc') --x\n");
    // ASSERT, because the lines below index up to t[7].
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].cls, SG_TK_LP);
    EXPECT_EQ(t[1].cls, SG_TK_ID);
    EXPECT_EQ(t[1].len, 1);
    EXPECT_EQ(t[2].cls, SG_TK_STRING);
    EXPECT_EQ(t[2].len, 5);
    EXPECT_EQ(t[3].cls, SG_TK_RP);
    EXPECT_EQ(t[4].cls, SG_TK_SPACE);
    EXPECT_EQ(t[5].cls, SG_TK_SPACE); // "--x" alone, the line feed is the next token
    EXPECT_EQ(t[5].len, 3);
    EXPECT_EQ(t[6].cls, SG_TK_SPACE);
    EXPECT_EQ(t[6].len, 1);
    EXPECT_EQ(t[7].cls, SG_TK_END);
}

TEST(SqlTokenizer, RandomTextsNeverReadPastTheEnd)
{
    // Bytes weighted towards the characters that start multi-byte tokens.
    const std::string alphabet = "'\"`[]()-/*!<>=|xX0123456789.eE+-?#$:@ \t\n\v;,abcNUL\x80\xff";
    // A fixed seed, with plain remainders instead of a library distribution, gives the same texts
    // on every run, so a failure can be repeated. Lengths run from 0 to 23.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 3000; round++)
    {
        std::string s;
        size_t len = rng() % 24;
        for (size_t i = 0; i < len; i++)
            s += alphabet[rng() % alphabet.size()];
        tokens_of(s);
    }
}

struct ExprCase
{
    const char* text;
    int form;
    bool ok;
};

// ENCLOSED text must keep its own parentheses balanced without ever closing one it did not open:
// "a > 0) OR (1" has equal counts but is refused. Comments are refused there even when closed.
// PARENTHESIZED text must be one group from end to end, so "(x > 0) AND (y > 0)" fails although it
// starts and ends with parentheses. DEFAULT takes one literal, word or group; a minus sign goes
// with -1.5 but not with a string.
TEST(SqlTokenizer, SingleExpressionCheck)
{
    const ExprCase cases[] = {
        {"a > 0", SG_SQL_EXPR__ENCLOSED, true},
        {"(a > 0) AND (b < 1)", SG_SQL_EXPR__ENCLOSED, true},
        {"a > 0); DROP TABLE t; --", SG_SQL_EXPR__ENCLOSED, false},
        {"a > 0) OR (1", SG_SQL_EXPR__ENCLOSED, false},
        {"((a)", SG_SQL_EXPR__ENCLOSED, false},
        {"", SG_SQL_EXPR__ENCLOSED, false},
        {"  -- only a comment", SG_SQL_EXPR__ENCLOSED, false},
        {"'unterminated", SG_SQL_EXPR__ENCLOSED, false},
        {"a /* swallows the closing parenthesis", SG_SQL_EXPR__ENCLOSED, false},
        {"a -- swallows the rest of the line", SG_SQL_EXPR__ENCLOSED, false},
        {"a /* closed */ > 0", SG_SQL_EXPR__ENCLOSED, false},
        {"([x] > 0)", SG_SQL_EXPR__PARENTHESIZED, true},
        {"(x > 0) AND (y > 0)", SG_SQL_EXPR__PARENTHESIZED, false},
        {"(x > 0) DEFAULT 1", SG_SQL_EXPR__PARENTHESIZED, false},
        {"x > 0", SG_SQL_EXPR__PARENTHESIZED, false},
        {"0", SG_SQL_EXPR__DEFAULT, true},
        {"-1.5", SG_SQL_EXPR__DEFAULT, true},
        {"'a''b'", SG_SQL_EXPR__DEFAULT, true},
        {"NULL", SG_SQL_EXPR__DEFAULT, true},
        {"CURRENT_TIMESTAMP", SG_SQL_EXPR__DEFAULT, true},
        {"x'0A0B'", SG_SQL_EXPR__DEFAULT, true},
        {"(datetime('now'))", SG_SQL_EXPR__DEFAULT, true},
        {"1 CHECK (0)", SG_SQL_EXPR__DEFAULT, false},
        {"1 REFERENCES t", SG_SQL_EXPR__DEFAULT, false},
        {"(1) (2)", SG_SQL_EXPR__DEFAULT, false},
        {"- 'a'", SG_SQL_EXPR__DEFAULT, false},
        {"1;", SG_SQL_EXPR__DEFAULT, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sg_sql__is_single_expression(c.text, c.form) != 0, c.ok);
    }
    // Null gets the same answer as the empty text, not a crash.
    EXPECT_EQ(sg_sql__is_single_expression(nullptr, SG_SQL_EXPR__ENCLOSED), 0);
}

} // namespace
