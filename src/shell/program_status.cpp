#include "shell/program_status.hpp"

#include <string>

namespace quarnex {

void StatusWindow::OnOpen(WindowView& view) {
  view_ = &view;
  RefreshStatus();
}

void StatusWindow::OnClosed(int) { view_ = nullptr; }

void StatusWindow::RefreshStatus() {
  if (view_ == nullptr) return;
  const MemoryBudget memory = memory_();
  const CacheCounters c = store_.Counters();
  // The sum wraps as a 32-bit number does.
  const std::uint32_t sum = static_cast<std::uint32_t>(memory.freeMemory) +
                            static_cast<std::uint32_t>(memory.largestBlock) + static_cast<std::uint32_t>(c.RefHits) +
                            static_cast<std::uint32_t>(c.RefMisses) + static_cast<std::uint32_t>(c.FileHits) +
                            static_cast<std::uint32_t>(c.FileMisses) + static_cast<std::uint32_t>(c.RefSlots) +
                            static_cast<std::uint32_t>(c.FileSlots);
  if (sum == lastStatusSum_) return;
  lastStatusSum_ = sum;
  view_->SetText(kStatusHeapValue, std::to_string(memory.freeMemory));
  view_->SetText(kStatusLargestValue, std::to_string(memory.largestBlock));
  view_->SetText(kStatusRefCacheHitsValue, std::to_string(c.RefHits) + "/" + std::to_string(c.RefMisses));
  view_->SetText(kStatusFileCacheHitsValue, std::to_string(c.FileHits) + "/" + std::to_string(c.FileMisses));
  view_->SetText(kStatusRefCacheSizeValue, std::to_string(c.RefSlots));
  view_->SetText(kStatusFileCacheSizeValue, std::to_string(c.FileSlots));
}

}  // namespace quarnex
