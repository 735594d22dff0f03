#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/threads/Queues.h"
#include "platform/values/Value.h"

// Calls by name, made at once or later on a queue.
namespace ombrel::QORA_CORVEL_2012 {

class QdDispatchQueue;
class QdSelectorOperation;

// How many arguments a call takes and what it answers.
class QdMessageOptions {
 public:
  enum class ReturnType : std::int32_t { kObject = 0, kVoid = 1, kBool = 2 };
  static constexpr std::size_t kMaxArguments = 4;

  constexpr QdMessageOptions() = default;
  constexpr QdMessageOptions(ReturnType returnType, std::size_t numberOfArguments)
      : _returnType(returnType), _numberOfArguments(numberOfArguments) {}

  // The shared instance; null for too many arguments or an unknown type. The second form checks neither.
  static const QdMessageOptions* messageOptionsForCount_returnType(std::size_t count, ReturnType type);
  static constexpr QdMessageOptions newMessageOptionsForCount_returnType(std::size_t count, ReturnType type) {
    return {type, count};
  }

  constexpr ReturnType returnType() const { return _returnType; }
  constexpr std::size_t numberOfArguments() const { return _numberOfArguments; }

 private:
  ReturnType _returnType = ReturnType::kObject;
  std::size_t _numberOfArguments = 0;
};

// An object whose operations can be called by name.
class QdSelectorTarget {
 public:
  // Gets as many arguments as the selector's options say.
  using Method = std::function<Value(std::span<const Value> arguments)>;

  virtual ~QdSelectorTarget() = default;
  // Empty for a name that the object does not answer to.
  virtual Method methodForSelector(std::string_view name) = 0;
};

// Hears of a selector's operations: first on the sending thread, then on the one that runs them.
class QdSelectorDelegate {
 public:
  virtual ~QdSelectorDelegate() = default;
  virtual void willSendOperation(QdSelectorOperation& /*operation*/) {}
  virtual void willPerformOperation(QdSelectorOperation& operation) = 0;
  virtual void didPerformOperation(QdSelectorOperation& operation) = 0;
  // The call, or one of the two above, raised Exception.
  virtual void didNotPerformOperation(QdSelectorOperation& operation) = 0;
};

// A call without its target and arguments. Set it up on one thread; from then on any may use it.
class QdSelector {
 public:
  using Target = std::shared_ptr<QdSelectorTarget>;
  // Those left out are null, and those beyond the options' count are not passed on.
  using Arguments = std::array<Value, QdMessageOptions::kMaxArguments>;

  QdSelector(std::string selector, QdMessageOptions messageOptions)
      : _selector(std::move(selector)), _messageOptions(messageOptions) {}

  static std::span<const std::string_view> argumentKeys();

  const std::string& selector() const { return _selector; }
  const QdMessageOptions& messageOptions() const { return _messageOptions; }
  // The queue priority of its operations.
  int selectorPriority() const { return _selectorPriority; }
  void setSelectorPriority(int priority) { _selectorPriority = priority; }
  // Null when there is none, or it is gone.
  std::shared_ptr<QdSelectorDelegate> delegate() const { return _delegate.lock(); }
  void setDelegate(std::weak_ptr<QdSelectorDelegate> delegate) { _delegate = std::move(delegate); }
  std::string description() const;

  // ---- At once. Null or false, and no call, without a target that answers to the name.

  Value performIdSelectorOnObject_arg1_arg2_arg3_arg4(QdSelectorTarget* target, const Arguments& args) const;
  void performVoidSelectorOnObject_arg1_arg2_arg3_arg4(QdSelectorTarget* target,
                                                       const Arguments& args) const {
    performIdSelectorOnObject_arg1_arg2_arg3_arg4(target, args);
  }
  bool performBoolSelectorOnObject_arg1_arg2_arg3_arg4(QdSelectorTarget* target,
                                                       const Arguments& args) const {
    return performIdSelectorOnObject_arg1_arg2_arg3_arg4(target, args).boolValue();
  }
  // The one of the three that the options name.
  Value performSelectorOnObject_arg1_arg2_arg3_arg4(QdSelectorTarget* target, const Arguments& args) const;

  // ---- Later. Nothing happens without a target, or without a queue.

  std::shared_ptr<QdSelectorOperation> newSelectorOperationForTarget_withObject_additionalObjects(
      Target target, Value first, std::span<const Value> further) const;
  void asycPerformSelectorOnQueue_forTarget_withObjects(WorkQueue* queue, Target target,
                                                        const Arguments& args) const;
  void asycPerformSelectorOnQueue_forTarget(WorkQueue* queue, Target target) const {
    asycPerformSelectorOnQueue_forTarget_withObjects(queue, std::move(target), {});
  }
  void asycPerformSelectorOnQdQueue_forTarget_withObjects(QdDispatchQueue* queue, Target target,
                                                          const Arguments& args) const;
  void asycPerformSelectorOnQdQueue_forTarget(QdDispatchQueue* queue, Target target) const {
    asycPerformSelectorOnQdQueue_forTarget_withObjects(queue, std::move(target), {});
  }

 private:
  std::shared_ptr<QdSelectorOperation> operationFor(Target target, const Arguments& args) const;

  std::string _selector;
  QdMessageOptions _messageOptions;
  int _selectorPriority = 0;
  std::weak_ptr<QdSelectorDelegate> _delegate;
};

// One call that is yet to be made. It keeps its target and arguments alive, and copies the selector.
class QdSelectorOperation final : public Operation {
 public:
  QdSelectorOperation(QdSelector::Target target, QdSelector selector)
      : _selector(std::move(selector)), _target(std::move(target)) {}
  // Null without a target.
  static std::shared_ptr<QdSelectorOperation> initWithTarget_selector(QdSelector::Target target,
                                                                      const QdSelector& selector);

  // An index beyond the last is ignored.
  void setArgument_atIndex(Value argument, std::size_t index);
  const Value& delegateContext() const { return _delegateContext; }
  void setDelegateContext(Value context) { _delegateContext = std::move(context); }

  // An Exception from the call is reported to the delegate and goes no further.
  void main() override;
  // Null until the call has been made.
  const Value& result() const { return _result; }

 private:
  QdSelector _selector;
  QdSelector::Target _target;
  QdSelector::Arguments _args;
  Value _delegateContext;
  Value _result;
};

}  // namespace ombrel::QORA_CORVEL_2012
