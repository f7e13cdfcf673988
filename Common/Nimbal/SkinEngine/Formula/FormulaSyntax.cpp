#include "Nimbal/SkinEngine/Formula/FormulaSyntax.h"

#include <cstring>
#include <vector>

// The generated recognizers define every token name as a macro (PLUS, NOT, ...):
// they come last and stay in this file.
#include <antlr3.h>

#include "FormulaLexer.h"
#include "FormulaParser.h"

// The parser's table of token names, defined by the generated parser.
extern "C" pANTLR3_UINT8 FormulaParserTokenNames[];

namespace Nimbal {
namespace SkinEngine {

// The tree's node types are the generated token types.
static_assert(kFormulaParam == PARAM && kFormulaNegate == NEGATE && kFormulaString == STRING, "token numbers");
static_assert(kFormulaOr == OR && kFormulaAnd == AND && kFormulaEquals == EQUALS && kFormulaNotEquals == NOTEQUALS,
              "token numbers");
static_assert(kFormulaLowerThan == LTH && kFormulaLowerThanEqual == LTEQ && kFormulaGreaterThan == GT &&
                  kFormulaGreaterThanEqual == GTEQ,
              "token numbers");
static_assert(kFormulaPlus == PLUS && kFormulaMinus == MINUS && kFormulaMult == MULT && kFormulaDiv == DIV &&
                  kFormulaMod == MOD && kFormulaPow == POW && kFormulaNot == NOT,
              "token numbers");
static_assert(kFormulaInteger == INTEGER && kFormulaFloat == FLOAT && kFormulaDateTime == DATETIME &&
                  kFormulaBoolean == BOOLEAN && kFormulaIdent == IDENT,
              "token numbers");
static_assert(kFormulaEscapeSequence == EscapeSequence && kFormulaUnicodeEscape == UnicodeEscape &&
                  kFormulaHexDigit == HexDigit && kFormulaWhiteSpace == WS,
              "token numbers");
static_assert(kFormulaOpenParenthesis == T__31 && kFormulaCloseParenthesis == T__32 && kFormulaComma == T__33,
              "token numbers");
static_assert(kFormulaEndOfInput == static_cast<int>(ANTLR3_TOKEN_EOF), "token numbers");

namespace {

constexpr int kTokenNameCount = kFormulaComma + 1;

// The runtime's default display writes every error to the standard error stream;
// formulas come from skins, whose loaders report a failed compile in their own words.
void DisplayNothing(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*) {}

// Whether c can begin some token of the grammar.
bool CanStartToken(ANTLR3_UINT32 c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return c != 0 && c < 128 && std::strchr(" \t\n\f\r()+-*/%^|&=!<>,.#'_$", static_cast<int>(c)) != nullptr;
}

// Called on every lexical error (twice for an error inside a token). A character
// that starts no token is skipped and the formula stays valid. A token that breaks
// off (a lone "|", "5.", a bad escape, an unterminated string) is flagged in the
// lexer's context and makes the formula invalid: whatever the rest lexes as, it is
// not what was written ("x|y+1" must not read as "x+1"). Scanning resumes where the
// token broke off; the runtime's own recovery would skip one more character per call.
void RecoverFromLexicalError(pANTLR3_LEXER lexer) {
  pANTLR3_INT_STREAM input = lexer->input->istream;
  const bool atTokenStart = input->index(input) == lexer->rec->state->tokenStartCharIndex;
  if (!atTokenStart || CanStartToken(input->_LA(input, 1))) {
    static_cast<pFormulaLexer>(lexer->ctx)->brokenToken = ANTLR3_TRUE;
  }
  if (atTokenStart) input->consume(input);
}

const char* TextOf(pANTLR3_STRING text) {
  return text && text->chars ? reinterpret_cast<const char*>(text->chars) : "";
}

}  // namespace

const char* GetFormulaTokenName(int type) {
  if (type < 0 || type >= kTokenNameCount) return nullptr;
  return reinterpret_cast<const char*>(FormulaParserTokenNames[type]);
}

int CFormulaNode::GetType() const { return m_tree ? static_cast<int>(m_tree->getType(m_tree)) : 0; }

const char* CFormulaNode::GetText() const { return m_tree ? TextOf(m_tree->getText(m_tree)) : ""; }

int CFormulaNode::GetChildCount() const { return m_tree ? static_cast<int>(m_tree->getChildCount(m_tree)) : 0; }

CFormulaNode CFormulaNode::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return CFormulaNode();
  return CFormulaNode(static_cast<pANTLR3_BASE_TREE>(m_tree->getChild(m_tree, static_cast<ANTLR3_UINT32>(index))));
}

// The runtime objects of one parse, freed in the reverse order of their creation.
struct CFormulaSyntax::SRuntime {
  pANTLR3_INPUT_STREAM input = nullptr;
  pFormulaLexer lexer = nullptr;
  pANTLR3_COMMON_TOKEN_STREAM tokens = nullptr;
  pFormulaParser parser = nullptr;
  // The tokens on the parser's channel, in order.
  std::vector<pANTLR3_COMMON_TOKEN> visible;

  ~SRuntime() {
    if (parser) parser->free(parser);
    if (tokens) tokens->free(tokens);
    if (lexer) lexer->free(lexer);
    if (input) input->close(input);
  }
};

CFormulaSyntax::CFormulaSyntax(const char* text)
    : m_tree(nullptr),
      m_parsed(false),
      m_tooDeep(false),
      m_brokenToken(false),
      m_syntaxErrors(0),
      m_lexicalErrors(0),
      m_tokenCount(0) {
  if (!text) return;
  m_runtime.reset(new SRuntime());
  SRuntime& rt = *m_runtime;

  // The stream only reads the text; it is named after the text for the messages.
  pANTLR3_UINT8 bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
  rt.input = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(std::strlen(text)), bytes);
  if (!rt.input) return;
  rt.lexer = FormulaLexerNew(rt.input);
  if (!rt.lexer) return;
  rt.lexer->pLexer->rec->displayRecognitionError = DisplayNothing;
  rt.lexer->pLexer->recover = RecoverFromLexicalError;
  rt.tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(rt.lexer));
  if (!rt.tokens) return;

  // The stream lexes the whole text at once; the nesting is measured on its tokens
  // before the parser, which descends once per level, sees them.
  pANTLR3_VECTOR all = rt.tokens->getTokens(rt.tokens);
  m_lexicalErrors = static_cast<int>(rt.lexer->pLexer->rec->state->errorCount);
  m_brokenToken = rt.lexer->brokenToken == ANTLR3_TRUE;
  if (!all) return;
  int depth = 0;
  for (ANTLR3_UINT32 i = 0; i < all->count; ++i) {
    pANTLR3_COMMON_TOKEN token = static_cast<pANTLR3_COMMON_TOKEN>(all->get(all, i));
    if (!token || token->getChannel(token) != ANTLR3_TOKEN_DEFAULT_CHANNEL) continue;
    rt.visible.push_back(token);
    const ANTLR3_UINT32 type = token->getType(token);
    if (type == static_cast<ANTLR3_UINT32>(kFormulaOpenParenthesis)) {
      if (++depth > kMaxNesting) m_tooDeep = true;
    } else if (type == static_cast<ANTLR3_UINT32>(kFormulaCloseParenthesis) && depth > 0) {
      --depth;
    }
  }
  m_tokenCount = static_cast<int>(rt.visible.size());
  if (m_tooDeep) return;

  rt.parser = FormulaParserNew(rt.tokens);
  if (!rt.parser) return;
  rt.parser->pParser->rec->displayRecognitionError = DisplayNothing;
  FormulaParser_formula_return result = rt.parser->formula(rt.parser);
  m_syntaxErrors = static_cast<int>(rt.parser->pParser->rec->state->errorCount);
  m_tree = result.tree;
  m_parsed = true;
}

CFormulaSyntax::~CFormulaSyntax() = default;

int CFormulaSyntax::GetTokenType(int index) const {
  if (index < 0 || index >= m_tokenCount) return 0;
  pANTLR3_COMMON_TOKEN token = m_runtime->visible[static_cast<size_t>(index)];
  return static_cast<int>(token->getType(token));
}

const char* CFormulaSyntax::GetTokenText(int index) const {
  if (index < 0 || index >= m_tokenCount) return "";
  pANTLR3_COMMON_TOKEN token = m_runtime->visible[static_cast<size_t>(index)];
  return TextOf(token->getText(token));
}

}  // namespace SkinEngine
}  // namespace Nimbal
