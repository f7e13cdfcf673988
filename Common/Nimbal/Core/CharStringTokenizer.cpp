#include "Nimbal/Core/CharStringTokenizer.h"

namespace Nimbal {
namespace Core {

CCharStringTokenizer::CCharStringTokenizer(const CCharString& source, char separator)
    : m_source(&source), m_separator(separator) {}

void CCharStringTokenizer::First() {
  if (m_source->GetLength() == 0) {
    End();
    return;
  }
  m_direction = 1;
  m_atEnd = false;
  m_token.Empty(false);
  if (m_source->GetString()[0] == m_separator) {
    m_position = 0;  // the empty first field
  } else {
    m_position = -1;
    StepForwards();
  }
}

void CCharStringTokenizer::Last() {
  if (m_source->GetLength() == 0) {
    End();
    return;
  }
  m_direction = -1;
  m_atEnd = false;
  m_position = m_source->GetLength();
  m_token.Empty(false);
  StepBackwards();
}

void CCharStringTokenizer::Next() {
  if (m_atEnd) return;
  if (m_direction == 0) {
    First();
    return;
  }
  if (m_direction == -1) {
    // The position bounds the current field on its left: the first step reads
    // that field again, the second the one after it.
    m_direction = 1;
    StepForwards();
    if (m_atEnd) return;
  }
  StepForwards();
}

void CCharStringTokenizer::Previous() {
  if (m_atEnd) return;
  if (m_direction == 0) {
    Last();
    return;
  }
  if (m_direction == 1) {
    m_direction = -1;
    StepBackwards();
    if (m_atEnd) return;
  }
  StepBackwards();
}

void CCharStringTokenizer::StepForwards() {
  int length = m_source->GetLength();
  int from = m_position;
  if (from >= length) {
    End();
    return;
  }
  int separator = m_source->FindChar(m_separator, from + 1);
  // FindChar also finds a NUL separator at the length: either way the field ends there.
  if (separator < 0 || separator > length) separator = length;
  m_position = separator;
  m_token.AssignMid(*m_source, from + 1, separator - 1, false);
}

void CCharStringTokenizer::StepBackwards() {
  int to = m_position;
  if (to < 0) {
    End();
    return;
  }
  if (to == 0) {
    m_position = -1;  // the empty first field of a source that begins with the separator
    m_token.Empty(false);
    return;
  }
  int separator = m_source->ReverseFindChar(m_separator, to - 1);
  m_position = separator;
  m_token.AssignMid(*m_source, separator + 1, to - 1, false);
}

void CCharStringTokenizer::End() {
  m_direction = 0;
  m_token.Empty(false);
  m_atEnd = true;
  m_position = m_source->GetLength() + 1;
}

}  // namespace Core
}  // namespace Nimbal
