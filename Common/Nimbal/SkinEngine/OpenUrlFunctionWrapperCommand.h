#pragma once
// The command behind a skin's URL action: opens the text of a read-only string
// object with the system's document opener. The text is read at each run, so
// an address the skin changes later (through a string link) is opened as it
// stands then. The action that owns the command runs it only while enabled.
//
// The text comes from the skin, so only web and mail addresses are opened: a
// text that does not start with the scheme "http:", "https:" or "mailto:"
// (any case), and so also an empty one or one starting with "-", which the
// opener would take for an option, is refused with a message. The opener gets
// the text as its one argument; no shell is involved.
//
// Lives in the global namespace, as the model's actions see it. Main thread.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"

class COpenUrlFunctionWrapperCommand
    : public virtual Nimbal::Core::ICommand,
      public virtual Nimbal::Core::TIConnect<Nimbal::DataModel::Objects::IConstCaptureString>,
      public virtual Nimbal::Core::IDisconnect {
public:
  // Opens target, given as one argument; true on success. A failure (or no
  // opener) is reported to the log.
  typedef bool (*DocumentOpener)(const char* target);

  // Unconnected. Both borrowed; a null opener refuses every address, a null
  // log reports nothing.
  explicit COpenUrlFunctionWrapperCommand(DocumentOpener opener, Nimbal::Core::IMessageLog* log = nullptr);
  COpenUrlFunctionWrapperCommand(const COpenUrlFunctionWrapperCommand&) = delete;
  COpenUrlFunctionWrapperCommand& operator=(const COpenUrlFunctionWrapperCommand&) = delete;
  ~COpenUrlFunctionWrapperCommand() override {}

  // Opens the connected string's current text when it is an allowed address;
  // nothing while unconnected.  [main]
  void Execute() override;
  // Keeps the string (replacing an earlier one); subscribes to nothing.  [main]
  void Connect(Nimbal::DataModel::Objects::IConstCaptureString& text) override { m_text = &text; }
  void Disconnect() override { m_text = nullptr; }  // [main]
  bool IsConnected() const { return m_text != nullptr; }  // [main]

  // A skin's "arg_url" is a literal address when it is longer than one
  // character and starts and ends with a single quote: then true, with the
  // text between the quotes in literal. Otherwise it names a string object.  [any]
  static bool GetLiteral(const char* argUrl, Nimbal::Core::CCharString* literal);
  // True for a text starting with "http:", "https:" or "mailto:" (any case).  [any]
  static bool IsAllowedAddress(const char* text);

private:
  DocumentOpener m_opener;
  Nimbal::Core::IMessageLog* m_log;
  Nimbal::DataModel::Objects::IConstCaptureString* m_text;  // borrowed, may be null
};
