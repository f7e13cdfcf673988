// Formula language of the skins: arithmetic, comparisons and logic over numbers,
// named values and calls of named functions. The parser builds the syntax tree
// that the formula builders walk; the node types are the token types below, fixed
// by FormulaTokens.tokens (the builders switch on them).
grammar Formula;

options {
  language = C;
  output = AST;
  ASTLabelType = pANTLR3_BASE_TREE;
  tokenVocab = FormulaTokens;
}

tokens {
  PARAM;   // a reference to a named value
  NEGATE;  // unary minus
}

@lexer::context {
  // Set by the lexical error recovery when a token broke off after its first
  // character; the lexer is allocated zeroed.
  ANTLR3_BOOLEAN brokenToken;
}

formula
  : logicalExpression EOF!
  ;

logicalExpression
  : andExpression (OR^ andExpression)*
  ;

andExpression
  : equalityExpression (AND^ equalityExpression)*
  ;

equalityExpression
  : relationalExpression ((EQUALS | NOTEQUALS)^ relationalExpression)*
  ;

relationalExpression
  : additiveExpression ((LTH | LTEQ | GT | GTEQ)^ additiveExpression)*
  ;

additiveExpression
  : multiplicativeExpression ((PLUS | MINUS)^ multiplicativeExpression)*
  ;

multiplicativeExpression
  : powerExpression ((MULT | DIV | MOD)^ powerExpression)*
  ;

powerExpression
  : unaryExpression (POW^ unaryExpression)*
  ;

// A prefix operator applies to a primary expression only: --x needs parentheses.
unaryExpression
  : primaryExpression
  | NOT^ primaryExpression
  | MINUS primaryExpression -> ^(NEGATE primaryExpression)
  ;

primaryExpression
  : '('! logicalExpression ')'!
  | value
  ;

value
  : INTEGER
  | FLOAT
  | DATETIME
  | BOOLEAN
  | STRING
  | functionCall
  | parameter
  ;

parameter
  : IDENT -> ^(PARAM IDENT)
  ;

functionCall
  : IDENT^ '('! (logicalExpression (','! logicalExpression)*)? ')'!
  ;

// The raw text, quotes and escapes included; nothing is unescaped.
STRING
  : '\'' (EscapeSequence | ~('\u0000'..'\u001f' | '\\' | '\''))* '\''
  ;

OR        : '||' | 'or';
AND       : '&&' | 'and';
EQUALS    : '=' '='?;
NOTEQUALS : '!=' | '<>';
LTH       : '<';
LTEQ      : '<=';
GT        : '>';
GTEQ      : '>=';
PLUS      : '+';
MINUS     : '-';
MULT      : '*';
DIV       : '/';
MOD       : '%';
POW       : '^';
NOT       : '!' | 'not';

// Numbers carry no sign and no exponent.
INTEGER  : ('0'..'9')+;
FLOAT    : ('0'..'9')* '.' ('0'..'9')+;
DATETIME : '#' (~'#')* '#';
BOOLEAN  : 'true' | 'false';
// Keywords win only when no identifier character follows: order and or.x are names.
IDENT    : ('a'..'z' | 'A'..'Z' | '_' | '$') ('a'..'z' | 'A'..'Z' | '_' | '$' | '.' | '0'..'9')*;

fragment EscapeSequence
  : '\\' ('n' | 'r' | 't' | '\'' | '\\' | UnicodeEscape)
  ;

fragment UnicodeEscape
  : 'u' HexDigit HexDigit HexDigit HexDigit
  ;

fragment HexDigit
  : '0'..'9' | 'a'..'f' | 'A'..'F'
  ;

// The punctuation the parser rules write as literals. The vocabulary fixes their
// numbers, so the tool makes no rules for them by itself.
T__31 : '(';
T__32 : ')';
T__33 : ',';

// Space, tab, line feed, form feed, carriage return; the vertical tab is no blank.
WS : (' ' | '\t' | '\n' | '\u000C' | '\r') { $channel = HIDDEN; };
