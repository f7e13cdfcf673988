/*
 * Fills a multi-link from its element's attributes by queuing one connect command per listed
 * identifier. A single template does the work for parameters, curves and strings; a traits type
 * tells it which interfaces to look up, and the public overloads only select the link type. The
 * commands keep a pointer to the link, so it has to outlive them.
 */
#include "Nimbal/SkinEngine/MultipleLinkReader.h"

#include "Nimbal/Core/CharStringTokenizer.h"
#include "Nimbal/SkinEngine/ConnectCommand.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;

namespace {

// The kinds a multi-link looks its ends up as.
template <class Link>
struct TLinkEnds;
// Sources are looked up through the read-only interface and targets through the writable one, so a
// read-only object can feed a link but not receive from it. A link type without a specialization
// does not compile.
template <>
struct TLinkEnds<DataModel::Objects::CMultipleCaptureParamLink> {
  typedef DataModel::Objects::IConstCaptureParam Source;
  typedef DataModel::Objects::ICaptureParam Target;
};
template <>
struct TLinkEnds<DataModel::Objects::CMultipleCaptureCurveLink> {
  typedef DataModel::Objects::IConstCaptureCurve Source;
  typedef DataModel::Objects::ICaptureCurve Target;
};
template <>
struct TLinkEnds<DataModel::Objects::CMultipleCaptureStringLink> {
  typedef DataModel::Objects::IConstCaptureString Source;
  typedef DataModel::Objects::ICaptureString Target;
};

// Splits at ';' without trimming: "a;b" gives two commands, for "a" and "b".
template <class Link, class T, class M>
void QueueEach(CSkinModelFactory& factory, Link& link, const Core::CCharString& ids, M member) {
  Core::CCharStringTokenizer fields(ids, ';');
  for (fields.First(); !fields.IsAtEnd(); fields.Next()) {
    factory.AddLinkCommand(
        new TConnectCommand<Link, T>(factory.GetDictionary(), &link, member, fields.GetToken().GetString()));
  }
}

template <class Link>
bool SetUp(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Link& link) {
  typedef typename TLinkEnds<Link>::Source Source;
  typedef typename TLinkEnds<Link>::Target Target;
  // Set before any connect command is queued, so the flag already holds when the first end is
  // added.
  link.SetModifyTrigger(CNamedAttributes::IsAttributeEqual(attributes, "trigger_condition", "modify"));
  Core::CCharString from;
  Core::CCharString to;
  if (!factory.ReadLinkIds(attributes, from, to)) return false;
  // With from "a;b" and to "c" the queue gets AddSource a, AddSource b, AddTarget c.
  QueueEach<Link, Source>(factory, link, from, &Link::AddSource);
  QueueEach<Link, Target>(factory, link, to, &Link::AddTarget);
  return factory.ReadEnabledAttribute(link, attributes, nullptr);
}

}  // namespace

bool SetUpMultipleLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                       DataModel::Objects::CMultipleCaptureParamLink& link) {
  return SetUp(factory, attributes, link);
}

bool SetUpMultipleLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                       DataModel::Objects::CMultipleCaptureCurveLink& link) {
  return SetUp(factory, attributes, link);
}

bool SetUpMultipleLink(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                       DataModel::Objects::CMultipleCaptureStringLink& link) {
  return SetUp(factory, attributes, link);
}

}  // namespace SkinEngine
}  // namespace Nimbal
