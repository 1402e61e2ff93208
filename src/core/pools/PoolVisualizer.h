#pragma once
// Sits on the pools root so the pools can be inspected: every pool created since the registry started.
#include <memory>
#include <vector>

#include "core/pools/PoolData.h"
#include "platform/scene/Component.h"

namespace tolvar {

class PoolVisualizer : public eng::Component {
 public:
  std::vector<std::shared_ptr<PoolData>> allPoolData;
};

}  // namespace tolvar
