// The raw pattern value of a brush at a target pixel: solid, hatched and
// bitmap-pattern brushes, aligned to the DC's brush origin.
#pragma once
#include "platform/gdi/objects.h"

namespace plat::gdi {

class BrushSampler {
 public:
  // With `active` false nothing is prepared (the operation ignores the pattern).
  BrushSampler(const DrawTarget& t, bool active, const BrushObject* brush = nullptr);
  bool active() const { return active_; }
  // A null brush paints nothing.
  bool null() const { return null_; }
  bool solid() const { return solid_; }
  uint32_t solidRaw() const { return solidRaw_; }
  uint32_t Sample(int x, int y) const {
    if (solid_) return solidRaw_;
    const int px = ((x - org_.x) % pw_ + pw_) % pw_;
    const int py = ((y - org_.y) % ph_ + ph_) % ph_;
    return cells_[size_t(py) * size_t(pw_) + size_t(px)];
  }

 private:
  bool active_ = false;
  bool null_ = false;
  bool solid_ = true;
  uint32_t solidRaw_ = 0;
  int pw_ = 1, ph_ = 1;
  POINT org_{0, 0};
  std::vector<uint32_t> cells_;
};

}  // namespace plat::gdi
