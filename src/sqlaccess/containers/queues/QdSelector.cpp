#include "sqlaccess/containers/queues/QdSelector.h"

#include <fmt/format.h>

#include "platform/Exception.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"

namespace ombrel::QORA_CORVEL_2012 {

const QdMessageOptions* QdMessageOptions::messageOptionsForCount_returnType(std::size_t count,
                                                                            ReturnType type) {
  static constexpr auto kShared = [] {
    std::array<std::array<QdMessageOptions, kMaxArguments + 1>, 3> byType;
    for (const ReturnType kind : {ReturnType::kObject, ReturnType::kVoid, ReturnType::kBool}) {
      for (std::size_t n = 0; n <= kMaxArguments; ++n) byType[static_cast<std::size_t>(kind)][n] = {kind, n};
    }
    return byType;
  }();
  const auto row = static_cast<std::size_t>(type);
  return row < kShared.size() && count <= kMaxArguments ? &kShared[row][count] : nullptr;
}

std::span<const std::string_view> QdSelector::argumentKeys() {
  static constexpr std::string_view kKeys[] = {"arg1", "arg2", "arg3", "arg4",
                                               "arg5", "arg6", "arg7", "arg8"};
  return kKeys;
}

std::string QdSelector::description() const {
  return fmt::format("<QdSelector: {}> {}", fmt::ptr(this), _selector);
}

Value QdSelector::performIdSelectorOnObject_arg1_arg2_arg3_arg4(QdSelectorTarget* target,
                                                                const Arguments& args) const {
  const std::size_t count = _messageOptions.numberOfArguments();
  if (target == nullptr || count > args.size()) return {};
  const QdSelectorTarget::Method method = target->methodForSelector(_selector);
  return method ? method(std::span(args).first(count)) : Value();
}

Value QdSelector::performSelectorOnObject_arg1_arg2_arg3_arg4(QdSelectorTarget* target,
                                                              const Arguments& args) const {
  if (target == nullptr) return {};
  switch (_messageOptions.returnType()) {
    case QdMessageOptions::ReturnType::kVoid:
      performVoidSelectorOnObject_arg1_arg2_arg3_arg4(target, args);
      return {};
    case QdMessageOptions::ReturnType::kBool:
      return performBoolSelectorOnObject_arg1_arg2_arg3_arg4(target, args);
    default: return performIdSelectorOnObject_arg1_arg2_arg3_arg4(target, args);
  }
}

std::shared_ptr<QdSelectorOperation> QdSelector::operationFor(Target target, const Arguments& args) const {
  auto operation = QdSelectorOperation::initWithTarget_selector(std::move(target), *this);
  if (!operation) return nullptr;
  operation->setQueuePriority(_selectorPriority);
  for (std::size_t index = 0; index < args.size() && index < _messageOptions.numberOfArguments(); ++index) {
    operation->setArgument_atIndex(args[index], index);
  }
  if (const auto listener = delegate()) listener->willSendOperation(*operation);
  return operation;
}

std::shared_ptr<QdSelectorOperation> QdSelector::newSelectorOperationForTarget_withObject_additionalObjects(
    Target target, Value first, std::span<const Value> further) const {
  Arguments args = {std::move(first)};
  for (std::size_t index = 0; index < further.size() && index + 1 < args.size(); ++index) {
    args[index + 1] = further[index];
  }
  return operationFor(std::move(target), args);
}

void QdSelector::asycPerformSelectorOnQueue_forTarget_withObjects(WorkQueue* queue, Target target,
                                                                  const Arguments& args) const {
  if (queue == nullptr) return;
  if (const auto operation = operationFor(std::move(target), args)) {
    queue->async([operation] { operation->main(); }, operation->queuePriority());
  }
}

void QdSelector::asycPerformSelectorOnQdQueue_forTarget_withObjects(QdDispatchQueue* queue, Target target,
                                                                    const Arguments& args) const {
  if (queue != nullptr) queue->addOperation(operationFor(std::move(target), args));
}

std::shared_ptr<QdSelectorOperation> QdSelectorOperation::initWithTarget_selector(
    QdSelector::Target target, const QdSelector& selector) {
  return target ? std::make_shared<QdSelectorOperation>(std::move(target), selector) : nullptr;
}

void QdSelectorOperation::setArgument_atIndex(Value argument, std::size_t index) {
  if (index < _args.size()) _args[index] = std::move(argument);
}

void QdSelectorOperation::main() {
  const auto delegate = _selector.delegate();
  try {
    if (delegate) delegate->willPerformOperation(*this);
    _result = _selector.performSelectorOnObject_arg1_arg2_arg3_arg4(_target.get(), _args);
    if (delegate) delegate->didPerformOperation(*this);
  } catch (const Exception&) {
    if (delegate) delegate->didNotPerformOperation(*this);
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
