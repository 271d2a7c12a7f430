/*
 * Keeps a 16-bit word of side bits for each hex in each altitude layer, all in one array ordered
 * by layer, then row, then column. Marks, fills and shared-view queries pass their layer through
 * Collapse, so writers and readers meet in layer 0 while layered search is off. The cleanups by
 * side mask the whole array instead.
 */
#include "game/state/map/layer_mask_grid.h"

#include <algorithm>

#include "game/state/game.h"

using namespace nrxc;

NRXCLayerMaskGrid::NRXCLayerMaskGrid(const NRXCGame& game)
    : game_(game),
      width_(std::max(game.Map().width, 0)),
      height_(std::max(game.Map().height, 0)),
      cells_(static_cast<size_t>(kLayers) * width_ * height_, 0) {}

int NRXCLayerMaskGrid::Collapse(int layer) const {
  return game_.RuleOption(kRuleLayeredSearch) ? layer : 0;
}

void NRXCLayerMaskGrid::Mark(int s, int col, int row, int layer) {
  if (s < 0 || s > 15 || !Valid(col, row, layer)) return;
  int16_t& cell = Cell(col, row, Collapse(layer));
  // The or is done unsigned because bit 15 is the sign bit of the stored type. Side 3 turns a cell
  // of 0x0001 into 0x0009.
  cell = static_cast<int16_t>(static_cast<uint16_t>(cell) | (1u << s));
}

void NRXCLayerMaskGrid::Clear() { std::fill(cells_.begin(), cells_.end(), int16_t{0}); }

void NRXCLayerMaskGrid::FillLayer(int layer) {
  if (layer < 0 || layer >= kLayers) return;
  const int l = Collapse(layer);
  std::fill_n(&Cell(0, 0, l), static_cast<size_t>(width_) * height_, int16_t{-1});
}

void NRXCLayerMaskGrid::ClearLayer(int layer) {
  if (layer < 0 || layer >= kLayers) return;
  const int l = Collapse(layer);
  std::fill_n(&Cell(0, 0, l), static_cast<size_t>(width_) * height_, int16_t{0});
}

void NRXCLayerMaskGrid::KeepOnlySide(int s) {
  // A side outside this range, the civilian side included, gives a mask of 0, so the call then
  // empties the whole grid.
  const uint16_t keep = (s >= 0 && s < kCivilianSide) ? static_cast<uint16_t>(1u << s) : 0;
  for (int16_t& c : cells_) c = static_cast<int16_t>(static_cast<uint16_t>(c) & keep);
}

void NRXCLayerMaskGrid::ClearNonAllied(int s) {
  uint16_t keep = 0xFE00;  // bits above the nine sides are left alone
  // s is tested by itself, so its own bit stays whatever IsAllied answers for a side and itself.
  // Side 1 allied only with side 3 ends with 0xFE0A.
  for (int i = 0; i <= kCivilianSide; ++i)
    if (i == s || game_.IsAllied(s, i)) keep = static_cast<uint16_t>(keep | (1u << i));
  for (int16_t& c : cells_) c = static_cast<int16_t>(static_cast<uint16_t>(c) & keep);
}

bool NRXCLayerMaskGrid::IsSeenBy(int s, int col, int row, int layer) const {
  if (!Valid(col, row, layer)) return false;
  return (static_cast<uint16_t>(Cell(col, row, Collapse(layer))) & game_.SharedViewMask(s)) != 0;
}

bool NRXCLayerMaskGrid::IsSeenInLayers(int s, int col, int row, int layerBits) const {
  // With the rule off layerBits is not consulted: even 0 asks layer 0.
  if (!game_.RuleOption(kRuleLayeredSearch)) return IsSeenBy(s, col, row, 0);
  if (!Valid(col, row, 0)) return false;
  const uint16_t view = game_.SharedViewMask(s);
  for (int l = 0; l < kLayers; ++l)
    if ((layerBits & (1 << l)) && (static_cast<uint16_t>(Cell(col, row, l)) & view)) return true;
  return false;
}

bool NRXCLayerMaskGrid::TestBit(int s, int col, int row, int layer) const {
  if (s < 0 || s > 15 || !Valid(col, row, layer)) return false;
  // The layer is taken as given, so a mark made for layer 3 while the rule was off is found under
  // layer 0.
  return (static_cast<uint16_t>(Cell(col, row, layer)) >> s) & 1;
}
