/*
 * Runs formula text through the lexer and parser alone, without compiling it, and checks the tree,
 * the token types and the error state. A table pairs each formula with its tree written as text,
 * which Show produces from the parsed nodes. Errors come in two strengths: a stray character is
 * counted and skipped and the formula can stay valid, while a broken token or a syntax error
 * leaves it invalid with a null tree. Further tests cover token names, null text and the limit on
 * nesting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/SkinEngine/Formula/FormulaSyntax.h"
#include "support/NestedText.h"

using Nimbal::SkinEngine::CFormulaNode;
using Nimbal::SkinEngine::CFormulaSyntax;
using Nimbal::SkinEngine::GetFormulaTokenName;
using NimbalTest::Nested;

namespace {

// A node as TYPE:text, with its children in parentheses after it.
std::string Show(const CFormulaNode& node) {
  // PARAM and NEGATE nodes carry their own type name as text, so they print as PARAM:PARAM and
  // NEGATE:NEGATE.
  std::string out = std::string(GetFormulaTokenName(node.GetType())) + ":" + node.GetText();
  // A node without children gets no parentheses. That is why the call f() prints as IDENT:f, while
  // the bare name f prints as a PARAM node with an IDENT child.
  if (node.GetChildCount() == 0) return out;
  out = "(" + out;
  // Recurses once per tree level, so it suits only shallow trees such as those in the table.
  for (int i = 0; i < node.GetChildCount(); ++i) out += " " + Show(node.GetChild(i));
  return out + ")";
}

// The two results are independent. "1 + 2~" has a tree and a lexical error, "x y" has neither, and
// "a | b" has an error and no tree.
struct SShape {
  const char* formula;
  const char* tree;   // null: the formula is invalid
  bool lexicalError;  // the lexer reported an error
};

// Node text keeps the spelling used, so or and || give the same type with different text. Keywords
// are lowercase whole words: OR is an identifier, and so is or.a, because a dot may continue a
// name. A sign or a not cannot directly follow another, so --1 fails while -(-x) parses. Form feed
// counts as blank space, but vertical tab is a stray character. 5.5.5 splits into the two valid
// numbers 5.5 and .5, so it fails in the parser without a lexical error.
const SShape kShapes[] = {
    // Literals.
    {"5", "INTEGER:5", false},
    {".5", "FLOAT:.5", false},
    {"12.25", "FLOAT:12.25", false},
    {"true", "BOOLEAN:true", false},
    {"false", "BOOLEAN:false", false},
    {"'a\\'b'", "STRING:'a\\'b'", false},
    {"'x\\u00e9\\n\\t\\r\\\\'", "STRING:'x\\u00e9\\n\\t\\r\\\\'", false},
    {"'\xe9t\xe9'", "STRING:'\xe9t\xe9'", false},
    {"#2010-01-01#", "DATETIME:#2010-01-01#", false},
    {"#a'\tb#", "DATETIME:#a'\tb#", false},
    // Keywords against identifiers.
    {"orx", "(PARAM:PARAM IDENT:orx)", false},
    {"android", "(PARAM:PARAM IDENT:android)", false},
    {"notice", "(PARAM:PARAM IDENT:notice)", false},
    {"trueish", "(PARAM:PARAM IDENT:trueish)", false},
    {"falsehood", "(PARAM:PARAM IDENT:falsehood)", false},
    {"or.a", "(PARAM:PARAM IDENT:or.a)", false},
    {"$", "(PARAM:PARAM IDENT:$)", false},
    {"_a$.9", "(PARAM:PARAM IDENT:_a$.9)", false},
    {"a or b", "(OR:or (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a||b", "(OR:|| (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a and(b)", "(AND:and (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a&&b", "(AND:&& (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a OR b", nullptr, false},
    {"OR", "(PARAM:PARAM IDENT:OR)", false},
    {"True", "(PARAM:PARAM IDENT:True)", false},
    {"not x", "(NOT:not (PARAM:PARAM IDENT:x))", false},
    {"!x", "(NOT:! (PARAM:PARAM IDENT:x))", false},
    {"true+false", "(PLUS:+ BOOLEAN:true BOOLEAN:false)", false},
    // Operators as written.
    {"a=b", "(EQUALS:= (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a==b", "(EQUALS:== (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a<>b", "(NOTEQUALS:<> (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"a!=b", "(NOTEQUALS:!= (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b))", false},
    {"1!=x", "(NOTEQUALS:!= INTEGER:1 (PARAM:PARAM IDENT:x))", false},
    {"a<b<=c", "(LTEQ:<= (LTH:< (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b)) (PARAM:PARAM IDENT:c))", false},
    {"a>b>=c", "(GTEQ:>= (GT:> (PARAM:PARAM IDENT:a) (PARAM:PARAM IDENT:b)) (PARAM:PARAM IDENT:c))", false},
    {"7%2", "(MOD:% INTEGER:7 INTEGER:2)", false},
    // Precedence and associativity.
    {"1+2*3", "(PLUS:+ INTEGER:1 (MULT:* INTEGER:2 INTEGER:3))", false},
    {"1-2-3", "(MINUS:- (MINUS:- INTEGER:1 INTEGER:2) INTEGER:3)", false},
    {"8/4/2", "(DIV:/ (DIV:/ INTEGER:8 INTEGER:4) INTEGER:2)", false},
    {"2^3^2", "(POW:^ (POW:^ INTEGER:2 INTEGER:3) INTEGER:2)", false},
    {"-2^2", "(POW:^ (NEGATE:NEGATE INTEGER:2) INTEGER:2)", false},
    {"-x^2", "(POW:^ (NEGATE:NEGATE (PARAM:PARAM IDENT:x)) INTEGER:2)", false},
    {"2*-3", "(MULT:* INTEGER:2 (NEGATE:NEGATE INTEGER:3))", false},
    {"1 or 2 and 3 = 4 < 5 + 6 * 7 ^ 8",
     "(OR:or INTEGER:1 (AND:and INTEGER:2 (EQUALS:= INTEGER:3 (LTH:< INTEGER:4 (PLUS:+ INTEGER:5 (MULT:* INTEGER:6 "
     "(POW:^ INTEGER:7 INTEGER:8)))))))",
     false},
    {"(1+2)*3", "(MULT:* (PLUS:+ INTEGER:1 INTEGER:2) INTEGER:3)", false},
    {"-(-x)", "(NEGATE:NEGATE (NEGATE:NEGATE (PARAM:PARAM IDENT:x)))", false},
    // Calls, references, parentheses.
    {"f()", "IDENT:f", false},
    {"f(1, x)", "(IDENT:f INTEGER:1 (PARAM:PARAM IDENT:x))", false},
    {"f(g(1), -x, 'a')", "(IDENT:f (IDENT:g INTEGER:1) (NEGATE:NEGATE (PARAM:PARAM IDENT:x)) STRING:'a')", false},
    {"f", "(PARAM:PARAM IDENT:f)", false},
    {"(x)", "(PARAM:PARAM IDENT:x)", false},
    {"((1))", "INTEGER:1", false},
    {" \t\r\n\f1 +\n2 ", "(PLUS:+ INTEGER:1 INTEGER:2)", false},
    // Syntax errors.
    {"x y", nullptr, false},
    {"1 +", nullptr, false},
    {"+1", nullptr, false},
    {"(1", nullptr, false},
    {"1)", nullptr, false},
    {"f(,)", nullptr, false},
    {"f(1,)", nullptr, false},
    {"--1", nullptr, false},
    {"-!x", nullptr, false},
    {"!-x", nullptr, false},
    {"not not x", nullptr, false},
    {"", nullptr, false},
    {" \t ", nullptr, false},
    {"5.5.5", nullptr, false},
    {"1e3", nullptr, false},
    {"x 'a'", nullptr, false},
    // A character that starts no token is skipped.
    {"1 + 2~", "(PLUS:+ INTEGER:1 INTEGER:2)", true},
    {"~1 ~+ 2~", "(PLUS:+ INTEGER:1 INTEGER:2)", true},
    {"1\v+2", "(PLUS:+ INTEGER:1 INTEGER:2)", true},
    {"f(x;)", "(IDENT:f (PARAM:PARAM IDENT:x))", true},
    {"\"a\"", "(PARAM:PARAM IDENT:a)", true},
    {"a\x01\x7f\xff", "(PARAM:PARAM IDENT:a)", true},
    {"'a'\n\x1f", "STRING:'a'", true},
    // A broken token makes the formula invalid, whatever follows it.
    {"a | b", nullptr, true},
    {"a & b", nullptr, true},
    {"x|y+1", nullptr, true},
    {"1 & 2", nullptr, true},
    {"'a\\qb'", nullptr, true},
    {"'a\\u12g4'", nullptr, true},
    {"'a\tb'", nullptr, true},
    {"1 + 'open", nullptr, true},
    {"'open", nullptr, true},
    {"1 + #open", nullptr, true},
    {"5.", nullptr, true},
    {"5.x", nullptr, true},
    {".x", nullptr, true},
};

TEST(FormulaSyntax, FormulasParseToTheirTreesOrFail) {
  for (const SShape& shape : kShapes) {
    SCOPED_TRACE(shape.formula);
    // The capture surrounds only the construction and ends before the other checks, so their
    // failure messages still reach the console.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    CFormulaSyntax syntax(shape.formula);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "errors are never displayed";
    EXPECT_EQ(shape.lexicalError, syntax.GetLexicalErrorCount() > 0);
    if (shape.tree) {
      // Must hold before the tree is shown, since an invalid formula has only a null tree.
      ASSERT_TRUE(syntax.IsValid());
      EXPECT_EQ(shape.tree, Show(syntax.GetTree()));
    } else {
      EXPECT_FALSE(syntax.IsValid());
      // An invalid formula has to give a reason. Excess nesting is a third one, but no row in the
      // table is nested that deeply.
      EXPECT_TRUE(syntax.GetSyntaxErrorCount() > 0 || syntax.HasBrokenToken());
      EXPECT_TRUE(syntax.GetTree().IsNull());
    }
  }
}

// Looks at the tokens alone, which stay readable when the formula as a whole does not parse, as
// with 1e3. Blank space does not appear among them.
TEST(FormulaSyntax, KeywordsAndIdentifiersLexAsThePredictionSays) {
  struct SCase {
    const char* formula;
    std::vector<int> types;
  };
  using namespace Nimbal::SkinEngine;
  // The longest match wins: order and trueValue are identifiers although they begin with a
  // keyword, and != is one token and not a ! before an =. Different spellings share a type, such
  // as <> with != and == with =. The minus in -2 is a token of its own, so number tokens carry no
  // sign.
  const SCase cases[] = {
      {"or and not true false", {kFormulaOr, kFormulaAnd, kFormulaNot, kFormulaBoolean, kFormulaBoolean}},
      {"or(and)not", {kFormulaOr, kFormulaOpenParenthesis, kFormulaAnd, kFormulaCloseParenthesis, kFormulaNot}},
      {"order nothing trueValue false2 or.x", {kFormulaIdent, kFormulaIdent, kFormulaIdent, kFormulaIdent, kFormulaIdent}},
      {"a.b", {kFormulaIdent}},
      {"!= ! <> <= < >= > == =",
       {kFormulaNotEquals, kFormulaNot, kFormulaNotEquals, kFormulaLowerThanEqual, kFormulaLowerThan,
        kFormulaGreaterThanEqual, kFormulaGreaterThan, kFormulaEquals, kFormulaEquals}},
      {"5.5.5", {kFormulaFloat, kFormulaFloat}},
      {"1e3", {kFormulaInteger, kFormulaIdent}},
      {"-2", {kFormulaMinus, kFormulaInteger}},
      {"a , b", {kFormulaIdent, kFormulaComma, kFormulaIdent}},
  };
  for (const SCase& c : cases) {
    CFormulaSyntax syntax(c.formula);
    std::vector<int> types;
    for (int i = 0; i < syntax.GetTokenCount(); ++i) types.push_back(syntax.GetTokenType(i));
    EXPECT_EQ(c.types, types) << c.formula;
    // None of these inputs contains a stray character or a broken token, so a failure to parse has
    // to come from the parser.
    EXPECT_EQ(0, syntax.GetLexicalErrorCount()) << c.formula;
  }
}

// The numbers are written out, so renumbering the token types fails here. Valid types run from 0
// to 33, and anything outside gives null. Show builds a string straight from this result and
// therefore relies on nodes having a type within that range.
TEST(FormulaSyntax, TokenNamesFollowTheTypeNumbers) {
  EXPECT_STREQ("<invalid>", GetFormulaTokenName(0));
  EXPECT_STREQ("<UP>", GetFormulaTokenName(3));
  EXPECT_STREQ("PARAM", GetFormulaTokenName(4));
  EXPECT_STREQ("STRING", GetFormulaTokenName(6));
  EXPECT_STREQ("POW", GetFormulaTokenName(20));
  EXPECT_STREQ("IDENT", GetFormulaTokenName(26));
  EXPECT_STREQ("WS", GetFormulaTokenName(30));
  EXPECT_STREQ("'('", GetFormulaTokenName(31));
  EXPECT_STREQ("','", GetFormulaTokenName(33));
  EXPECT_EQ(nullptr, GetFormulaTokenName(34));
  EXPECT_EQ(nullptr, GetFormulaTokenName(-1));
}

// Null text is handled like an invalid formula: the object can still be queried and holds no
// tokens.
TEST(FormulaSyntax, NullTextIsInvalid) {
  CFormulaSyntax syntax(nullptr);
  EXPECT_FALSE(syntax.IsValid());
  EXPECT_TRUE(syntax.GetTree().IsNull());
  EXPECT_EQ(0, syntax.GetTokenCount());
}

TEST(FormulaSyntax, NestingIsBoundedBeforeTheParserDescends) {
  // Taken from the class, so these checks follow the limit if it changes. The compiler tests spell
  // out 64 and 65 and would need editing.
  const int limit = CFormulaSyntax::kMaxNesting;
  EXPECT_TRUE(CFormulaSyntax(Nested(limit, "(", "1", ")").c_str()).IsValid());
  EXPECT_TRUE(CFormulaSyntax(Nested(limit, "f(", "1", ")").c_str()).IsValid());
  // A minus before each parenthesis adds tree levels but does not count towards the nesting.
  EXPECT_TRUE(CFormulaSyntax(Nested(limit, "-(", "x", ")").c_str()).IsValid());

  // The temporary text is gone once this statement ends, so the queries below have to be answered
  // from what the object itself keeps.
  CFormulaSyntax tooDeep(Nested(limit + 1, "(", "1", ")").c_str());
  EXPECT_FALSE(tooDeep.IsValid());
  EXPECT_TRUE(tooDeep.IsTooDeep());
  EXPECT_FALSE(CFormulaSyntax(Nested(limit + 1, "f(", "1", ")").c_str()).IsValid());
  // Deep enough to exhaust any stack if the parser descended into it.
  EXPECT_FALSE(CFormulaSyntax(Nested(20000, "(", "1", ")").c_str()).IsValid());
  EXPECT_FALSE(CFormulaSyntax(Nested(20000, "(", "", "").c_str()).IsValid());

  // Siblings do not add up, and parentheses inside strings and dates do not count.
  std::string siblings;
  // Each group closes before the next one opens, so the depth never exceeds 1 however many groups
  // follow.
  for (int i = 0; i < 3 * limit; ++i) siblings += "(1)+";
  siblings += "1";
  EXPECT_TRUE(CFormulaSyntax(siblings.c_str()).IsValid());
  // Adding a string to a date is valid syntax; refusing such operands is left to the compiler.
  EXPECT_TRUE(CFormulaSyntax(("'" + std::string(200, '(') + "' + #" + std::string(200, '(') + "#").c_str()).IsValid());
}

// Operators of one level group to the left, so the tree is 20000 levels deep although nothing is
// nested. Parsing has to get through it without using stack for each level, and so does the
// destruction of the object at the end of the test.
TEST(FormulaSyntax, LongOperatorChainsParseWithoutDescending) {
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  CFormulaSyntax syntax(sum.c_str());
  ASSERT_TRUE(syntax.IsValid());
  // Only the root, which is the last plus, is examined, because Show would recurse through every
  // level.
  EXPECT_EQ(Nimbal::SkinEngine::kFormulaPlus, syntax.GetTree().GetType());
}

}  // namespace
