#include "core/pools/PoolManager.h"

#include <algorithm>

#include "core/pools/PoolVisualizer.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

eng::Handle<eng::GameObject> PoolManager::poolHolder;
std::map<std::string, std::shared_ptr<PoolData>, std::less<>> PoolManager::availablePools;
eng::Handle<PoolVisualizer> PoolManager::poolVisualizer;
bool PoolManager::debug = false;
std::vector<std::string> PoolManager::order_;

void PoolManager::Initialize() {
  availablePools.clear();
  order_.clear();
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  eng::GameObject* root = engine->Find("Pools");
  if (!root) root = &engine->CreateObject("Pools");
  poolHolder = root;
  poolVisualizer = &root->AddComponent<PoolVisualizer>();
}

std::shared_ptr<PoolData> PoolManager::CreatePool(std::string_view aPath, std::string_view aName, int anAmount) {
  auto pool = std::make_shared<PoolData>();
  pool->Initialize(aPath, aName, anAmount);
  const std::string name(aName);
  availablePools[name] = pool;
  order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
  order_.push_back(name);
  if (PoolVisualizer* visualizer = poolVisualizer.get()) visualizer->allPoolData.push_back(pool);
  return pool;
}

bool PoolManager::DoesPoolExist(std::string_view aPoolName) {
  return availablePools.find(aPoolName) != availablePools.end();
}

eng::GameObject* PoolManager::GetObjectFromPool(std::string_view aPoolName) {
  auto it = availablePools.find(aPoolName);
  if (it == availablePools.end()) {
    if (debug) {
      eng::Log::Warning(
          "[PoolManager] GetObjectFromPool. This is a last resort fallback! There is no pool with this name: " +
          std::string(aPoolName));
    }
    return nullptr;
  }
  return it->second->GetObject();
}

void PoolManager::ReturnObjectToPool(std::string_view aPoolName, eng::GameObject& anObject) {
  auto it = availablePools.find(aPoolName);
  if (it == availablePools.end()) {
    if (debug) {
      eng::Log::Warning(
          "[PoolManager] ReturnObjectToPool. This is a last resort fallback! There is no pool with this name: " +
          std::string(aPoolName) + ". This object will be destroyed instead.");
    }
    anObject.engine().Destroy(anObject);
    return;
  }
  it->second->ReturnObject(anObject);
}

void PoolManager::Reset() {
  for (auto name = order_.rbegin(); name != order_.rend(); ++name) {
    auto it = availablePools.find(*name);
    if (it != availablePools.end()) it->second->Destroy();
  }
  availablePools.clear();
  order_.clear();
}

void PoolManager::ResetState() {
  availablePools.clear();
  order_.clear();
  poolHolder.reset();
  poolVisualizer.reset();
  debug = false;
}

}  // namespace tolvar
