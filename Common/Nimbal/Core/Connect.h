#pragma once

namespace Nimbal {
namespace Core {

// (Re)binds an object to a source.
template <class T>
class TIConnect {
public:
  virtual void Connect(T& source) = 0;
  virtual ~TIConnect() {}
};

}  // namespace Core
}  // namespace Nimbal
