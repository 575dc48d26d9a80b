// Events: the method-pointer properties of the object model. An event holds a handler and,
// when the handler came from a published method of a stream's root, that method's name, so
// the event can be written back to a stream by name.
#pragma once

#include <any>
#include <functional>
#include <string>

namespace kv {

class TObject;

class TEventBase {
 public:
  virtual ~TEventBase() = default;
  virtual bool Assigned() const = 0;
  virtual void Clear() = 0;
  // Binds a std::function of the event's handler type held in `handler`; false (and nothing
  // changes) when the handler's type is another.
  virtual bool BindAny(const std::any& handler, std::string methodName) = 0;
  // The published method the handler was bound to by name; empty for handlers set in code.
  const std::string& MethodName() const { return FMethodName; }

 protected:
  std::string FMethodName;
};

template <class... Args>
class TEvent final : public TEventBase {
 public:
  using Handler = std::function<void(Args...)>;

  TEvent() = default;
  TEvent(Handler h) : FHandler(std::move(h)) {}  // NOLINT: events are assigned like values
  TEvent& operator=(Handler h) {
    FHandler = std::move(h);
    FMethodName.clear();
    return *this;
  }

  explicit operator bool() const { return static_cast<bool>(FHandler); }
  bool Assigned() const override { return static_cast<bool>(FHandler); }
  void Clear() override {
    FHandler = nullptr;
    FMethodName.clear();
  }
  bool BindAny(const std::any& handler, std::string methodName) override {
    const Handler* h = std::any_cast<Handler>(&handler);
    if (!h) return false;
    FHandler = *h;
    FMethodName = std::move(methodName);
    return true;
  }
  void operator()(Args... args) const {
    if (FHandler) FHandler(args...);
  }
  const Handler& Get() const { return FHandler; }

 private:
  Handler FHandler;
};

using TNotifyEvent = TEvent<TObject*>;

}  // namespace kv
