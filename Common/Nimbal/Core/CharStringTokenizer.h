#pragma once
// Walks the fields of a string between occurrences of one separator byte,
// forwards or backwards, turning round at any point.
//
// Fields lie between two separators or between an end of the text and the
// nearest separator: "a,,b" has the fields "a", "", "b"; ",a" has "", "a".
// A non-empty text with k separators has k + 1 fields; an empty text has none.

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Core {

class CCharStringTokenizer {
public:
  // `source` is borrowed: it must outlive the tokenizer and stay unchanged while walked.
  CCharStringTokenizer(const CCharString& source, char separator);

  // Start a walk at the first or the last field (at the end at once for an empty source).
  void First();
  void Last();
  // The field after or before the current one; from the end the walk stays at the end.
  // Without First or Last, they start the walk at the matching end.
  void Next();
  void Previous();
  // True once the walk has left either end.
  bool IsAtEnd() const { return m_atEnd; }
  // The current field; the empty text at the end.
  const CCharString& GetToken() const { return m_token; }

private:
  void StepForwards();
  void StepBackwards();
  void End();

  CCharString m_token;
  const CCharString* m_source;
  char m_separator;
  // Index of the separator that bounds the current field on the walking side:
  // -1 before the first byte, the length after the last, length + 1 once ended.
  int m_position = 0;
  int m_direction = 0;  // 1 forwards, -1 backwards, 0 not walking
  bool m_atEnd = false;
};

}  // namespace Core
}  // namespace Nimbal
