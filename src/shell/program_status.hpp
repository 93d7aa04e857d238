#pragma once
// PROGSTAT, "Program Stats": a modeless window with the free memory and the
// work of the two record caches. Any number may be open; the main window
// refreshes them once a second while messages arrive.
#include <cstdint>
#include <functional>

#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"
#include "platform/host_resources.hpp"

namespace quarnex {

inline constexpr int kStatusHeapValue = 361;
inline constexpr int kStatusLargestValue = 362;
inline constexpr int kStatusRefCacheHitsValue = 363;
inline constexpr int kStatusFileCacheHitsValue = 364;
inline constexpr int kStatusRefCacheSizeValue = 365;
inline constexpr int kStatusFileCacheSizeValue = 366;
inline constexpr int kStatusDone = 367;
inline constexpr ResourceId kStatusResource = ResourceId::ProgStat;

class StatusWindow : public WindowPresenter {
 public:
  using MemoryQuery = std::function<MemoryBudget()>;

  StatusWindow(const CatalogStore& store, MemoryQuery memory) : store_(store), memory_(std::move(memory)) {}

  // Sets the six figures, unless their sum is the one shown last.
  void RefreshStatus();

  bool IsOpen() const { return view_ != nullptr; }
  WindowId Window() const { return view_ == nullptr ? kNoWindow : view_->Id(); }
  std::uint32_t LastStatusSum() const { return lastStatusSum_; }

  void OnOpen(WindowView& view) override;
  void OnClosed(int result) override;

 private:
  const CatalogStore& store_;
  MemoryQuery memory_;
  WindowView* view_ = nullptr;
  std::uint32_t lastStatusSum_ = 0;
};

}  // namespace quarnex
