// Two small persistent values of edit items: where an item sits (TKvLocateObj) and the space
// kept around it (TKvSpaceSize). Each raises OnChange only when a value really changes.
#pragma once

#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"

namespace kv {

enum TKvAlign { agLeft, agRight };

class TKvLocateObj : public TPersistent {
  KV_CLASS(TKvLocateObj, TPersistent)
 public:
  TKvLocateObj() = default;
  // From another TKvLocateObj through the setters; anything else raises EConvertError.
  void Assign(const TPersistent* source) override;
  static void Publish(TPublisher& p);

  int X() const { return FX; }
  void SetX(int value);
  int Y() const { return FY; }
  void SetY(int value);
  TKvAlign Align() const { return FAlign; }
  void SetAlign(TKvAlign value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler handler) { FOnChange = std::move(handler); }

 private:
  int FX = 0;
  int FY = 0;
  TKvAlign FAlign = agLeft;
  TNotifyEvent FOnChange;
};

class TKvSpaceSize : public TPersistent {
  KV_CLASS(TKvSpaceSize, TPersistent)
 public:
  TKvSpaceSize() = default;
  static void Publish(TPublisher& p);

  bool Active() const { return FActive; }
  void SetActive(bool value);
  int Left() const { return FLeft; }
  void SetLeft(int value);
  int Top() const { return FTop; }
  void SetTop(int value);
  int Right() const { return FRight; }
  void SetRight(int value);
  int Bottom() const { return FBottom; }
  void SetBottom(int value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler handler) { FOnChange = std::move(handler); }

 private:
  template <class T>
  void Change(T& field, T value);
  bool FActive = true;
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  TNotifyEvent FOnChange;
};

}  // namespace kv
