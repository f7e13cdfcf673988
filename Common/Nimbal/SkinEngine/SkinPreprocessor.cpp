/*
 * Carries out the reserved elements of the skin language as the parser meets them.
 * RegisterElements gives the parser their handlers, which set flags, fill variables, include files
 * or record a TEMPLATE or REPEAT body into its template parser. Recorded bodies come back as
 * replays, which feed elements to the same parser and so may run these handlers again from inside
 * a handler. m_depth gives each local variable its scope, and m_templateNesting bounds how deep
 * template and REPEAT playbacks go. BeginParse and EndParse bracket a parse.
 */
#include "Nimbal/SkinEngine/SkinPreprocessor.h"

#include <climits>
#include <cmath>
#include <memory>

#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"
#include "Nimbal/SkinEngine/SkinParser.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;
using Core::IMessageLog;

const char kInclude[] = "INCLUDE";
const char kIncludeOnce[] = "INCLUDE_ONCE";
const char kDefine[] = "DEFINE";
const char kUndefine[] = "UNDEFINE";
const char kTemplate[] = "TEMPLATE";
const char kTemplateInnerContent[] = "TEMPLATE_INNER_CONTENT";
const char kVariable[] = "VARIABLE";
const char kLocalVariable[] = "LOCAL_VARIABLE";
const char kRepeat[] = "REPEAT";
const char kScript[] = "SCRIPT";
const char kFile[] = "file";
const char kId[] = "id";
const char kTrue[] = "true";
const char kOverride[] = "override";
const char kFormula[] = "formula";
const char kValue[] = "value";
const char kSrc[] = "src";
const char kIndexName[] = "index_name";
const char kRepeatTemplate[] = "RepeatTemplate";

CCharString Join(const char* a, const char* b, const char* c = nullptr) {
  CCharString text(a);
  text += b;
  if (c) text += c;
  return text;
}

// Truncation toward zero that saturates at the int limits; NaN gives 0.
int SaturatingInt(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it and for
  // values outside int. The limits are exact as doubles, so 3e9 gives INT_MAX and -2.7 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

// A constant formula's value, or false when the text does not compile.
bool EvaluateConstant(const char* text, float* value) {
  std::unique_ptr<Math::IConstant> constant(ParseConstant(text));
  if (!constant) return false;
  *value = constant->Evaluate();
  return true;
}

}  // namespace

CSkinPreprocessor::CSkinPreprocessor(CSkinParser& parser, IMessageLog* log)
    : m_parser(parser),
      m_log(log),
      m_definitions(log),
      m_templateParser(kTemplate, kTemplateInnerContent, log),
      m_repeatParser(kRepeat, "", log) {}

// Registering a start handler also reserves the name, because DefineElement refuses any name the
// parser has a start handler for. This must therefore run before a skin is parsed. Elements given
// no end handler here do their work at the start tag.
void CSkinPreprocessor::RegisterElements() {
  typedef Core::TArgReturnCommand<CSkinPreprocessor, bool, const IConstNamedAttributes&> CStart;
  typedef Core::TReturnCommand<CSkinPreprocessor, bool> CEnd;
  m_parser.SetStartElementHandler(kInclude, new CStart(this, &CSkinPreprocessor::OnIncludeStart));
  m_parser.SetStartElementHandler(kIncludeOnce, new CStart(this, &CSkinPreprocessor::OnIncludeOnceStart));
  m_parser.SetStartElementHandler(kDefine, new CStart(this, &CSkinPreprocessor::OnDefineStart));
  m_parser.SetEndElementHandler(kDefine, new CEnd(this, &CSkinPreprocessor::OnDefineEnd));
  m_parser.SetStartElementHandler(kUndefine, new CStart(this, &CSkinPreprocessor::OnUndefineStart));
  m_parser.SetEndElementHandler(kUndefine, new CEnd(this, &CSkinPreprocessor::OnUndefineEnd));
  m_parser.SetStartElementHandler(kTemplate, new CStart(this, &CSkinPreprocessor::OnTemplateStart));
  m_parser.SetEndElementHandler(kTemplate, new CEnd(this, &CSkinPreprocessor::OnTemplateEnd));
  m_parser.SetStartElementHandler(kVariable, new CStart(this, &CSkinPreprocessor::OnVariableStart));
  m_parser.SetStartElementHandler(kLocalVariable, new CStart(this, &CSkinPreprocessor::OnLocalVariableStart));
  m_parser.SetStartElementHandler(kRepeat, new CStart(this, &CSkinPreprocessor::OnRepeatStart));
  m_parser.SetEndElementHandler(kRepeat, new CEnd(this, &CSkinPreprocessor::OnRepeatEnd));
  m_parser.SetStartElementHandler(kScript, new CStart(this, &CSkinPreprocessor::OnScriptStart));
}

void CSkinPreprocessor::ResetRepeatState() {
  m_repeatCount = 0;
  m_repeatStart = 0;
  m_indexList.Empty();
  m_indexName.Empty();
  m_recordingRepeat = false;
}

// Definitions, templates and the list of local variables are cleared only by EndParse, so a parse
// must be closed with it before the next one begins.
void CSkinPreprocessor::BeginParse() {
  m_repeatParser.Reset();
  ResetRepeatState();
  m_includedOnce.clear();
  m_inDefine = m_inUndefine = m_inTemplate = false;
  m_templateNesting = m_replaying = 0;
  m_recursionReported = false;
  m_depth = 0;
}

void CSkinPreprocessor::EndParse() {
  m_definitions.Clear();
  m_templateParser.Reset();
  m_repeatParser.Reset();
  ResetRepeatState();
  m_variables.Clear();
  m_includedOnce.clear();
  m_inDefine = m_inUndefine = m_inTemplate = false;
  m_depth = 0;
  m_localVariables.clear();
}

bool CSkinPreprocessor::ExpandVariables(const char* element, Containers::INamedAttributes& attributes) {
  return m_parser.GetBudget().ExpandAttributes(element, m_variables, attributes);
}

void CSkinPreprocessor::Replay(IParsedTemplate& content, const IConstNamedAttributes& parameters) {
  // Counted rather than flagged, because a replay can start another one; IsReplaying stays true
  // until the outermost ends.
  ++m_replaying;
  std::unique_ptr<IParsedTemplateInstance> paused(content.Instantiate(parameters, m_parser));
  if (paused) paused->Resume();
  --m_replaying;
}

bool CSkinPreprocessor::DefineElement(const char* name, const IConstNamedAttributes& attributes) {
  if (m_parser.HasStartHandler(name)) {
    Log(IMessageLog::kError,
        Join(name, ": you cannot redefine reserved elements. Please choose another name for your definition").GetString());
    return false;
  }
  CNamedAttributes expanded;
  expanded.CopyFrom(attributes);
  // A value that would grow too long marks the whole parse as failed, but the element is still
  // defined.
  if (!ExpandVariables(name, expanded)) m_parser.m_parseResult = false;
  m_definitions.Define(name, expanded);
  return true;
}

// Follows base types from name until one has no definition, keeping the names met so far. With A
// based on B and B based on A, the chain holds A and B when A turns up again, which is the cycle.
// A name without a definition passes after one round.
bool CSkinPreprocessor::CheckDefinitionChain(const char* name) {
  std::vector<const char*> chain;
  for (const char* current = name; current != nullptr; current = m_definitions.GetBaseType(current)) {
    for (const char* seen : chain) {
      if (Core::StringsEqual(seen, current)) {
        Log(IMessageLog::kError,
            Join(name, ": the element definitions of this name form a cycle; the element is ignored").GetString());
        return false;
      }
    }
    if (static_cast<int>(chain.size()) >= CSkinParser::kMaxDefinitionChain) {
      Log(IMessageLog::kError,
          Join(name, ": the chain of element definitions of this name is too long; the element is ignored").GetString());
      return false;
    }
    chain.push_back(current);
  }
  return true;
}

bool CSkinPreprocessor::PlayTemplate(const char* name, CTemplateRootNode& root, const IConstNamedAttributes& attributes,
                                     IParsedTemplateInstance** paused) {
  *paused = nullptr;
  if (m_templateNesting >= CSkinParser::kMaxTemplateNesting) {
    // Once per parse: a template that uses itself twice meets the limit very often.
    if (!m_recursionReported) {
      m_recursionReported = true;
      Log(IMessageLog::kError,
          Join("Recursion detected: '", name, " has been recursively instantiated more than 256 times.").GetString());
    }
    return false;
  }
  // The extra level gives the template's local variables a scope. Played at depth 3, the body runs
  // at 4; a LOCAL_VARIABLE in it raises the depth to 5 and records 4, and back at 3
  // PopLocalVariables removes it.
  ++m_depth;
  ++m_templateNesting;
  ++m_replaying;
  *paused = root.Instantiate(attributes, m_parser);
  --m_replaying;
  --m_templateNesting;
  --m_depth;
  PopLocalVariables();
  return true;
}

// The argument must not be null. PlayTemplate gives null for a playback that has already finished,
// so the caller has to check.
void CSkinPreprocessor::ResumeTemplate(IParsedTemplateInstance* paused) {
  // The rest of the template after its inner content; a resumed playback
  // counts as nesting like the first part.
  std::unique_ptr<IParsedTemplateInstance> instance(paused);
  ++m_templateNesting;
  ++m_replaying;
  instance->Resume();
  --m_replaying;
  --m_templateNesting;
}

void CSkinPreprocessor::LeaveElement() {
  --m_depth;
  PopLocalVariables();
}

void CSkinPreprocessor::PopLocalVariables() {
  // Deeper scopes are added later and sit at the back, so the loop can stop at the first entry
  // whose scope is still open.
  while (!m_localVariables.empty() && m_localVariables.back().first > m_depth) {
    m_variables.RemoveAttribute(m_localVariables.back().second.GetString());
    m_localVariables.pop_back();
  }
}

// Reserved elements.

bool CSkinPreprocessor::IncludeResolved(const char* value, bool once) {
  // An absent file is the empty path, which does not exist (never the folder).
  char* resolved = value ? m_parser.m_files.ResolvePath(value) : Core::DuplicateText("");
  if (resolved == nullptr) return false;
  std::unique_ptr<char[]> path(resolved);
  // The resolved path is the key, so two spellings that resolve alike count as one file. It is
  // inserted before IncludeFile runs, so a file that names itself in INCLUDE_ONCE does not go
  // round endlessly. A repeat counts as success.
  if (once && !m_includedOnce.insert(CCharString(resolved)).second) return true;
  return m_parser.IncludeFile(resolved);
}

bool CSkinPreprocessor::OnIncludeStart(const IConstNamedAttributes& attributes) {
  return IncludeResolved(attributes.GetAttribute(kFile), false);
}

bool CSkinPreprocessor::OnIncludeOnceStart(const IConstNamedAttributes& attributes) {
  return IncludeResolved(attributes.GetAttribute(kFile), true);
}

bool CSkinPreprocessor::OnDefineStart(const IConstNamedAttributes&) {
  m_inDefine = true;
  return true;
}

bool CSkinPreprocessor::OnDefineEnd() {
  m_inDefine = false;
  return true;
}

bool CSkinPreprocessor::OnUndefineStart(const IConstNamedAttributes&) {
  m_inUndefine = true;
  return true;
}

bool CSkinPreprocessor::OnUndefineEnd() {
  m_inUndefine = false;
  return true;
}

bool CSkinPreprocessor::OnTemplateStart(const IConstNamedAttributes& attributes) {
  // Set even when BeginDefinition refuses the template. No node is open then, so
  // RecordStartElement drops the children offered to it.
  m_inTemplate = true;
  return m_templateParser.BeginDefinition(attributes);
}

bool CSkinPreprocessor::OnTemplateEnd() {
  m_templateParser.EndDefinition();
  m_inTemplate = false;
  return true;
}

bool CSkinPreprocessor::SetVariableFromElement(const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute(kId);
  if (id == nullptr || *id == '\0') {
    Log(IMessageLog::kError, "mandatory id for VARIABLE attribute empty or missing");
    return false;
  }
  // The value is overwritten either way; override set to true only silences the warning.
  if (m_variables.GetAttribute(id) && !CNamedAttributes::IsAttributeEqual(attributes, kOverride, kTrue)) {
    Log(IMessageLog::kWarning, Join(id, " variable already in use. New definition will overwrite previous one.").GetString());
  }
  CCharString value;
  if (const char* formula = attributes.GetAttribute(kFormula)) {
    float x = 0.0f;
    if (!EvaluateConstant(formula, &x)) {
      CCharString text(id);
      text += ":'";
      text += formula;
      text += "' is an invalid formula.";
      Log(IMessageLog::kError, text.GetString());
      return false;
    }
    const double wide = x;
    // Whole numbers are written as integers: 3.0 gives 3, while 0.1 held as a float gives
    // 0.10000000149 from the format below. The range test comes first because casting a value
    // outside int is undefined; NaN fails it and goes to Format.
    if (wide >= -2147483648.0 && wide <= 2147483647.0 && static_cast<double>(static_cast<int>(wide)) == wide) {
      Core::IntegerToString(static_cast<int>(wide), value);
    } else {
      // Format keeps to the "C" locale whatever the process uses.
      value.Format("%.11g", wide);
    }
  } else {
    // Neither formula nor value: the empty text.
    value = attributes.GetAttribute(kValue);
  }
  if (value.GetLength() > Core::InputLimits::kMaxExpandedLength) {
    CCharString text;
    text.Format("%s: a variable may hold at most %d bytes; the variable is unchanged", id,
                static_cast<int>(Core::InputLimits::kMaxExpandedLength));
    Log(IMessageLog::kError, text.GetString());
    return false;
  }
  m_variables.SetAttribute(id, value.GetString());
  return true;
}

bool CSkinPreprocessor::OnVariableStart(const IConstNamedAttributes& attributes) {
  return SetVariableFromElement(attributes);
}

bool CSkinPreprocessor::OnLocalVariableStart(const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute(kId);
  // Asked before the variable is set, since afterwards the name may exist in any case. Only a name
  // that was new is recorded, so the end of this scope cannot remove a variable declared further
  // out.
  const bool existed = id != nullptr && m_variables.GetAttribute(id) != nullptr;
  const bool result = SetVariableFromElement(attributes);
  // The depth already counts this element: the scope is the enclosing one.
  if (!existed && id != nullptr && *id != '\0' && m_variables.GetAttribute(id) != nullptr) {
    m_localVariables.emplace_back(m_depth - 1, CCharString(id));
  }
  return result;
}

bool CSkinPreprocessor::ReadIntegerAttribute(const IConstNamedAttributes& attributes, const char* name, int* value) {
  const char* found = attributes.GetAttribute(name);
  const char* text = found ? found : "";
  long number = 0;
  // Plain integers are tried first, because a formula gives a float, which would round 16777217 to
  // 16777216. The whole text must be consumed, so 12+3 is not read as 12 but goes on to
  // EvaluateConstant.
  if (Core::ParseLong(text, &number) == Core::StringLength(text)) {
    *value = static_cast<int>(number);
    return true;
  }
  float x = 0.0f;
  if (EvaluateConstant(text, &x)) {
    *value = SaturatingInt(x);
    return true;
  }
  CCharString message;
  message.Format("Line %d:'", m_parser.GetCurrentLine());
  message += text;
  message += "' is an invalid formula.";
  Log(IMessageLog::kError, message.GetString());
  *value = 0;
  return false;
}

bool CSkinPreprocessor::OnRepeatStart(const IConstNamedAttributes& attributes) {
  // A count that cannot be read becomes 0, so the body is still recorded but no copy is made
  // unless an index list sets the count.
  bool result = ReadIntegerAttribute(attributes, "count", &m_repeatCount);
  // The read stands before the && so that start is read, and its error logged, even after a bad
  // count.
  result = ReadIntegerAttribute(attributes, "start", &m_repeatStart) && result;
  const char* indexList = attributes.GetAttribute("index_list");
  m_indexList = indexList;
  if (indexList && attributes.GetAttribute("count")) {
    Log(IMessageLog::kWarning, "REPEAT: index_list attribute overrides count attribute");
  }
  m_recordingRepeat = true;
  CNamedAttributes definition;
  definition.SetAttribute(kId, kRepeatTemplate);
  m_repeatParser.BeginDefinition(definition);
  const char* indexName = attributes.GetAttribute(kIndexName);
  m_indexName = indexName ? indexName : "index";
  return result;
}

bool CSkinPreprocessor::OnRepeatEnd() {
  m_repeatParser.EndDefinition();
  m_recordingRepeat = false;
  // Detached before the Reset below, which would otherwise delete the body; from here this pointer
  // owns it. The Reset must in turn come before the replay, so that a nested REPEAT finds the
  // shared id kRepeatTemplate free.
  std::unique_ptr<IParsedTemplate> body(m_repeatParser.GetTemplatesMap().Detach(kRepeatTemplate));
  // Copies: REPEATs nested in the body run while it is replayed and reuse the state.
  int count = m_repeatCount;
  const int start = m_repeatStart;
  const CCharString indexList(m_indexList);
  const CCharString indexName(m_indexName);
  m_repeatParser.Reset();
  ResetRepeatState();
  if (!body) return true;

  std::vector<CCharString> indices;
  if (indexList.GetLength() > 0) {
    int from = 0;
    // Empty fields count: a;;b gives a, an empty index and b, and a trailing semicolon adds an
    // empty last one. For 10;20 the first field is 2 characters from 0, and the next starts at 3
    // and runs to the end.
    for (;;) {
      const int separator = indexList.FindChar(';', from);
      CCharString field;
      field.Append(indexList.GetString() + from, (separator < 0 ? indexList.GetLength() : separator) - from);
      indices.push_back(field);
      if (separator < 0) break;
      from = separator + 1;
    }
    count = static_cast<int>(indices.size());
  }
  bool result = true;
  // The cap applies to a count and to an index list alike. The allowed copies are still made, but
  // the element reports failure. A negative count passes here and makes no copy.
  if (count > CSkinParser::kMaxRepeatCount) {
    CCharString text;
    text.Format("REPEAT: %d copies asked, at most %d are made", count, static_cast<int>(CSkinParser::kMaxRepeatCount));
    Log(IMessageLog::kError, text.GetString());
    count = CSkinParser::kMaxRepeatCount;
    result = false;
  }
  if (m_templateNesting >= CSkinParser::kMaxTemplateNesting) {
    Log(IMessageLog::kError, "REPEAT: nested too deeply in templates and REPEAT bodies; its body is ignored");
    return false;
  }
  // Copies stop at the first element the budget refuses.
  const CSkinParseBudget& budget = m_parser.GetBudget();
  // The loop compares with this starting value, so refusals from earlier in the parse do not stop
  // this REPEAT.
  const int refusals = budget.GetElementRefusals();
  for (int i = 0; i < count && budget.GetElementRefusals() == refusals; ++i) {
    CNamedAttributes parameters;
    if (indices.empty()) {
      CCharString index;
      // Added in 64 bits, so start 2147483647 gives 2147483648 for the second copy instead of
      // overflowing. With start 5 and count 3 the copies get 5, 6 and 7.
      index.Format("%lld", static_cast<long long>(start) + i);
      parameters.SetAttribute(indexName.GetString(), index.GetString());
    } else {
      parameters.SetAttribute(indexName.GetString(), indices[i].GetString());
    }
    // Each copy gets its own level, so its local variables are gone before the next copy starts.
    ++m_depth;
    ++m_templateNesting;
    ++m_replaying;
    std::unique_ptr<IParsedTemplateInstance> paused(body->Instantiate(parameters, m_parser));
    if (paused) paused->Resume();
    --m_replaying;
    --m_templateNesting;
    --m_depth;
    PopLocalVariables();
  }
  return result;
}

bool CSkinPreprocessor::OnScriptStart(const IConstNamedAttributes& attributes) {
  if (attributes.GetAttribute(kSrc) == nullptr) {
    Log(IMessageLog::kError, "SCRIPT: missing mandatory src attribute.");
    return false;
  }
  // A script that names its source is passed over with a warning and does not fail the element.
  Log(IMessageLog::kWarning, "SCRIPT: current engine does not supports scripts.");
  return true;
}

}  // namespace SkinEngine
}  // namespace Nimbal
