// Whether a computer troop that can change its equipment pack should, and
// to which pack: by what the target side fields, layer by layer.
#pragma once

class NRXCGame;

class NRXCThinkArmsChoice {
 public:
  // building: number + 1 where the exchange would take place, -1 for none.
  NRXCThinkArmsChoice(NRXCGame& game, int side, int troop, int building);

  // The pack (0-3) to switch to, or -1 to keep the present one.
  int Choose();
  bool CurrentPackSuits() const;

  int side;
  int troop;
  int building;
  int targetLayers[6] = {};

 private:
  void CandidatePacks(int out[4], int* n) const;
  bool LayerFielded(int c) const { return c >= 0 && c < 6 && targetLayers[c] > 0; }

  NRXCGame& game_;
};
