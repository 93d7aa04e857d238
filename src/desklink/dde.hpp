#pragma once
// A small dynamic data exchange layer in the manner of DDEML: client
// instances with a notification procedure, string handles, conversations
// with services registered in this process, and execute transactions.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quarnex::dde {

enum class Transaction { Register, Unregister, TransactionComplete, Request, AdviseData, Disconnect, Execute, Other };

inline constexpr std::uint32_t kPositiveAnswer = 0x8000;
inline constexpr unsigned kFormatText = 1004;  // the format value DESKLINK sends with

using Instance = std::uint32_t;      // 0 = none
using StringHandle = std::uint32_t;  // 0 = none
using Conversation = std::uint32_t;  // 0 = none
using Callback = std::function<std::uint32_t(Transaction)>;

// A server side: answers execute transactions on its topics.
class Service {
 public:
  virtual ~Service() = default;
  virtual bool HasTopic(const std::string& topic) const = 0;
  // data: the command bytes as sent (text plus its terminating zero).
  virtual bool Execute(const std::string& topic, std::span<const std::uint8_t> data, unsigned format) = 0;
};

struct ExecuteRecord {
  std::vector<std::uint8_t> data;
  unsigned format = 0;
  unsigned timeoutMs = 0;
};

class System {
 public:
  void RegisterService(const std::string& name, std::shared_ptr<Service> service);

  Instance Initialize(Callback callback);
  bool Uninitialize(Instance instance);
  StringHandle CreateStringHandle(Instance instance, const std::string& text);
  bool FreeStringHandle(Instance instance, StringHandle handle);
  // Connects to a registered service that has the topic; 0 when there is none.
  Conversation Connect(Instance instance, StringHandle service, StringHandle topic);
  bool Disconnect(Conversation conversation);
  // An execute transaction; false when the conversation is gone or the service refused.
  bool Execute(Conversation conversation, std::span<const std::uint8_t> data, unsigned format, unsigned timeoutMs);

  // Every execute transaction seen, for tests.
  const std::vector<ExecuteRecord>& Executed() const { return executed_; }

 private:
  struct InstanceState {
    Callback callback;
    std::map<StringHandle, std::string> strings;
  };
  struct ConversationState {
    Instance instance = 0;
    std::string service, topic;
  };
  std::map<std::string, std::shared_ptr<Service>> services_;
  std::map<Instance, InstanceState> instances_;
  std::map<Conversation, ConversationState> conversations_;
  std::vector<ExecuteRecord> executed_;
  std::uint32_t next_ = 1;
};

}  // namespace quarnex::dde
