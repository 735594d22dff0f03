/*
 * Checks how a QdSelector calls a method by name on a target, directly or as an operation on a
 * queue. QdMessageOptions fixes how many arguments are passed and what becomes of the result.
 * CallRecorder writes both the calls and the delegate's messages into one list, so a test can
 * compare their order. That list has no lock, so tests that use a queue wait for it before
 * reading.
 */
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/Exception.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "sqlaccess/containers/queues/QdSelector.h"
#include "support/Environment.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using ReturnType = QdMessageOptions::ReturnType;

// A target and a delegate in one, so that what both hear is in one list.
struct CallRecorder : QdSelectorTarget, QdSelectorDelegate {
  Method methodForSelector(std::string_view name) override {
    if (name == "fail") return [](auto) -> Value { throw Exception(kRangeException, "no"); };
    // An empty Method tells the selector that the target has no such method.
    if (name != "count") return {};
    return [this](std::span<const Value> arguments) {
      // Copies the arguments, because a span only refers to them.
      heard.push_back(Value::arrayOf(arguments));
      return Value(arguments.size());
    };
  }
  // Leaves a mark in the operation that willPerformOperation reads back later, which shows that
  // the context travels with it.
  void willSendOperation(QdSelectorOperation& operation) override { operation.setDelegateContext("sent"); }
  void willPerformOperation(QdSelectorOperation& operation) override {
    heard.push_back(operation.delegateContext());
  }
  void didPerformOperation(QdSelectorOperation& operation) override { heard.push_back(operation.result()); }
  void didNotPerformOperation(QdSelectorOperation&) override { heard.emplace_back("failed"); }

  Array heard;
};

class Selector : public testing::Test {
 protected:
  Value perform(const char* name, ReturnType type, std::size_t count) const {
    // Offers four objects whatever the count, so the options alone decide how many arrive.
    return QdSelector(name, {type, count})
        .performSelectorOnObject_arg1_arg2_arg3_arg4(recorder.get(), {"a", "b", "c", "d"});
  }

  const std::shared_ptr<CallRecorder> recorder = std::make_shared<CallRecorder>();
};

TEST_F(Selector, SharesOptionsWithinTheirRange) {
  const auto shared = &QdMessageOptions::messageOptionsForCount_returnType;
  // Compares pointers: equal options are one shared object. Counts above 4 and unknown return
  // types give null.
  EXPECT_EQ(shared(2, ReturnType::kVoid), shared(2, ReturnType::kVoid));
  EXPECT_EQ(shared(4, ReturnType::kBool)->numberOfArguments(), 4U);
  EXPECT_EQ(shared(4, ReturnType::kBool)->returnType(), ReturnType::kBool);
  EXPECT_EQ(shared(5, ReturnType::kVoid), nullptr);
  EXPECT_EQ(shared(0, ReturnType{3}), nullptr);
}

TEST_F(Selector, CallsAsItsOptionsSay) {
  // With no method to call, the answer is still of the type asked for, here false. Options for 5
  // arguments give an empty Value and call nothing.
  EXPECT_EQ(perform("missing", ReturnType::kBool, 2), Value(false));
  EXPECT_EQ(perform("count", ReturnType::kObject, 5), Value());
  EXPECT_THAT(recorder->heard, IsEmpty());

  EXPECT_EQ(perform("count", ReturnType::kObject, 2), Value(2));
  // The method returns 3, which kBool turns into true, while kVoid below drops the result.
  EXPECT_EQ(perform("count", ReturnType::kBool, 3), Value(true));
  EXPECT_EQ(perform("count", ReturnType::kVoid, 0), Value());
  EXPECT_THAT(recorder->heard, ElementsAre(Array{"a", "b"}, Array{"a", "b", "c"}, Array()));
}

TEST_F(Selector, AnOperationKeepsItsArgumentsInPlace) {
  const QdSelector selector("count", {ReturnType::kObject, 3});
  // The null keeps its place as the second argument instead of ending the list. With a count of 3,
  // "d" and "e" are left out.
  const Array further = {nullptr, "c", "d", "e"};
  EXPECT_EQ(selector.newSelectorOperationForTarget_withObject_additionalObjects(nullptr, "a", further),
            nullptr);
  const auto operation =
      selector.newSelectorOperationForTarget_withObject_additionalObjects(recorder, "a", further);
  // Index 4 is beyond the three arguments, so this has no effect.
  operation->setArgument_atIndex("ignored", 4);
  operation->main();
  EXPECT_THAT(recorder->heard, ElementsAre(Array{"a", nullptr, "c"}));
}

TEST_F(Selector, TheDelegateHearsOfSuccessAndFailure) {
  QdDispatchQueue queue;
  for (const char* name : {"fail", "count"}) {
    QdSelector selector(name, {ReturnType::kObject, 2});
    selector.setDelegate(recorder);
    // The selector goes out of scope at the end of each round, possibly before its operation has
    // run.
    selector.asycPerformSelectorOnQdQueue_forTarget_withObjects(&queue, recorder, {"a", "b"});
  }
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_THAT(recorder->heard, ElementsAre("sent", "failed", "sent", Array{"a", "b"}, 2));
}

TEST_F(Selector, OperationsRunByPriority) {
  std::promise<void> queued;
  SerialQueue queue;
  // Keeps the serial queue busy until both operations are waiting. Otherwise the one with priority
  // 1 could run before the other is queued.
  queue.async([&] { queued.get_future().wait(); }, 9);
  for (const int priority : {1, 2}) {
    QdSelector selector("count", {ReturnType::kVoid, 1});
    selector.setSelectorPriority(priority);
    selector.asycPerformSelectorOnQueue_forTarget_withObjects(&queue, recorder, {priority});
  }
  // Lets the first job finish. The operation with the higher number, 2, then runs first, although
  // it was queued last.
  queued.set_value();
  queue.wait();
  EXPECT_THAT(recorder->heard, ElementsAre(Array{2}, Array{1}));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
