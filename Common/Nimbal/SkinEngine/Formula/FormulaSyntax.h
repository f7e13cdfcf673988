#pragma once
// The front end of the formula compiler: the text of one formula cut into tokens
// and parsed into a syntax tree by the lexer and parser generated from Formula.g.
//
// Every node of the tree has a type (one of EFormulaToken), a text and ordered
// children:
//   number, boolean, string, date   the literal's type and text, no child
//   reference to a name             Param, "PARAM", one Ident child holding the name
//   call of a name                  Ident, the name, the argument trees in order
//   unary minus                     Negate, "NEGATE", the operand
//   logical not                     Not, "!" or "not" as written, the operand
//   infix operator (Or to Pow)      the operator's type and text, left and right
// Parentheses leave no node.
//
// A syntax error (unexpected or missing token, text left over, an empty text)
// makes the formula invalid, and so does a broken token (a lone "|" or "&", a full
// stop without a digit after it, a bad escape, an unterminated string or date).
// A character that starts no token is only skipped, so "1 + 2~" is valid. Nesting of parentheses and
// calls deeper than kMaxNesting makes the formula invalid without parsing it,
// since the parser descends once per level. Nothing is printed.
//
// Each object parses one formula and keeps the tree alive until it goes; nothing
// is shared between two objects, so different threads may parse at once.

#include <memory>

struct ANTLR3_BASE_TREE_struct;

namespace Nimbal {
namespace SkinEngine {

// Token types, which are also the node types of the tree. The numbers are fixed
// by the grammar's vocabulary (FormulaTokens.tokens).
enum EFormulaToken : int {
  kFormulaEndOfInput = -1,
  kFormulaParam = 4,
  kFormulaNegate = 5,
  kFormulaString = 6,
  kFormulaOr = 7,
  kFormulaAnd = 8,
  kFormulaEquals = 9,
  kFormulaNotEquals = 10,
  kFormulaLowerThan = 11,
  kFormulaLowerThanEqual = 12,
  kFormulaGreaterThan = 13,
  kFormulaGreaterThanEqual = 14,
  kFormulaPlus = 15,
  kFormulaMinus = 16,
  kFormulaMult = 17,
  kFormulaDiv = 18,
  kFormulaMod = 19,
  kFormulaPow = 20,
  kFormulaNot = 21,
  kFormulaInteger = 22,
  kFormulaFloat = 23,
  kFormulaDateTime = 24,
  kFormulaBoolean = 25,
  kFormulaIdent = 26,
  kFormulaEscapeSequence = 27,  // inside strings only, never a token
  kFormulaUnicodeEscape = 28,   // inside strings only
  kFormulaHexDigit = 29,        // inside strings only
  kFormulaWhiteSpace = 30,      // on the hidden channel, never seen by the parser
  kFormulaOpenParenthesis = 31,
  kFormulaCloseParenthesis = 32,
  kFormulaComma = 33,
};

// The name of a token type as the parser's messages show it ("PLUS", "'('"); null
// outside 0 to 33.
const char* GetFormulaTokenName(int type);

// A view of one node of a parsed tree, valid as long as the CFormulaSyntax it
// came from. A null view (IsNull) has type 0, no text and no child.
class CFormulaNode {
public:
  CFormulaNode() : m_tree(nullptr) {}
  explicit CFormulaNode(ANTLR3_BASE_TREE_struct* tree) : m_tree(tree) {}

  bool IsNull() const { return m_tree == nullptr; }
  int GetType() const;
  // Never null: "" for a null view or a node without text.
  const char* GetText() const;
  int GetChildCount() const;
  // A null view outside 0 to count - 1.
  CFormulaNode GetChild(int index) const;

private:
  ANTLR3_BASE_TREE_struct* m_tree;
};

class CFormulaSyntax {
public:
  // Parentheses and calls nested deeper than this make a formula invalid.
  static constexpr int kMaxNesting = 64;

  // Parses text (null: nothing is parsed and the formula is invalid).
  explicit CFormulaSyntax(const char* text);
  CFormulaSyntax(const CFormulaSyntax&) = delete;
  CFormulaSyntax& operator=(const CFormulaSyntax&) = delete;
  // Frees the parser with its tree, then the token stream, lexer and input.
  ~CFormulaSyntax();

  // Parsed without syntax error or broken token, within the nesting limit.
  bool IsValid() const { return m_parsed && m_syntaxErrors == 0 && !m_brokenToken; }
  // The tree of the whole formula; a null view unless IsValid.
  CFormulaNode GetTree() const { return IsValid() ? CFormulaNode(m_tree) : CFormulaNode(); }

  bool IsTooDeep() const { return m_tooDeep; }
  bool HasBrokenToken() const { return m_brokenToken; }
  int GetSyntaxErrorCount() const { return m_syntaxErrors; }
  int GetLexicalErrorCount() const { return m_lexicalErrors; }
  // The types of the tokens the parser sees, in order, without the end of input.
  // Empty when nothing was lexed (null text, no memory).
  int GetTokenCount() const { return m_tokenCount; }
  int GetTokenType(int index) const;
  // The text of token index; "" outside 0 to count - 1.
  const char* GetTokenText(int index) const;

private:
  struct SRuntime;

  std::unique_ptr<SRuntime> m_runtime;
  ANTLR3_BASE_TREE_struct* m_tree;
  bool m_parsed;
  bool m_tooDeep;
  bool m_brokenToken;
  int m_syntaxErrors;
  int m_lexicalErrors;
  int m_tokenCount;
};

}  // namespace SkinEngine
}  // namespace Nimbal
