/*
 * Keeps tables of services, client instances and conversations, and passes execute transactions to
 * the service a conversation names. A client calls Initialize, makes its string handles, then
 * Connect and Execute; the service must be registered before Connect. One counter numbers
 * instances, strings and conversations alike, starting at 1 so that 0 can mean failure.
 */
#include "desklink/dde.hpp"

namespace quarnex::dde {

void System::RegisterService(const std::string& name, std::shared_ptr<Service> service) {
  services_[name] = std::move(service);
}

Instance System::Initialize(Callback callback) {
  const Instance id = next_++;
  instances_[id].callback = std::move(callback);
  return id;
}

// Drops the instance's conversations without calling its callback, unlike Disconnect. Its string
// handles go with it.
bool System::Uninitialize(Instance instance) {
  for (auto it = conversations_.begin(); it != conversations_.end();) {
    it = it->second.instance == instance ? conversations_.erase(it) : std::next(it);
  }
  return instances_.erase(instance) > 0;
}

StringHandle System::CreateStringHandle(Instance instance, const std::string& text) {
  auto it = instances_.find(instance);
  if (it == instances_.end()) return 0;
  const StringHandle h = next_++;
  it->second.strings[h] = text;
  return h;
}

bool System::FreeStringHandle(Instance instance, StringHandle handle) {
  auto it = instances_.find(instance);
  return it != instances_.end() && it->second.strings.erase(handle) > 0;
}

Conversation System::Connect(Instance instance, StringHandle service, StringHandle topic) {
  auto it = instances_.find(instance);
  if (it == instances_.end()) return 0;
  const auto s = it->second.strings.find(service), t = it->second.strings.find(topic);
  if (s == it->second.strings.end() || t == it->second.strings.end()) return 0;
  const auto svc = services_.find(s->second);
  if (svc == services_.end() || !svc->second->HasTopic(t->second)) return 0;
  const Conversation c = next_++;
  // The names are copied, so the client may free both string handles while the conversation lasts.
  conversations_[c] = {instance, s->second, t->second};
  return c;
}

bool System::Disconnect(Conversation conversation) {
  const auto it = conversations_.find(conversation);
  if (it == conversations_.end()) return false;
  const Instance instance = it->second.instance;
  // The entry goes before the callback runs, so the callback already finds the conversation
  // closed; the instance was copied out because erasing invalidates it.
  conversations_.erase(it);
  const auto inst = instances_.find(instance);
  if (inst != instances_.end() && inst->second.callback) inst->second.callback(Transaction::Disconnect);
  return true;
}

bool System::Execute(Conversation conversation, std::span<const std::uint8_t> data, unsigned format,
                     unsigned timeoutMs) {
  // Recorded before any check, so transactions on a dead or zero conversation show up in
  // Executed() too.
  executed_.push_back({std::vector<std::uint8_t>(data.begin(), data.end()), format, timeoutMs});
  const auto it = conversations_.find(conversation);
  if (it == conversations_.end()) return false;
  // Looked up by name on each call, so a service registered again under that name takes over open
  // conversations.
  const auto svc = services_.find(it->second.service);
  if (svc == services_.end()) return false;
  return svc->second->Execute(it->second.topic, data, format);
}

}  // namespace quarnex::dde
