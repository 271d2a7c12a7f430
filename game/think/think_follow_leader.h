// A troop follows an own leader of its kind (fighters, tanks, warships), at
// most two followers a leader. The kinds differ in which weapon types lead,
// whether the troop may follow and how many followers a leader takes.
#pragma once
#include "game/think/think_proc_action.h"

class NRXCThinkFollowLeader : public NRXCThinkProcAction {
 public:
  using NRXCThinkProcAction::NRXCThinkProcAction;
  bool ContinueOrder() override;
  bool FindTarget() override;
  void Execute() override;

  virtual bool IsLeaderType(int weaponType) const;
  virtual bool MayFollow() const;
  virtual int MaxFollowers() const;
};

// Fighters lead; a carried troop does not follow.
class NRXCThinkFollowFighter : public NRXCThinkFollowLeader {
 public:
  using NRXCThinkFollowLeader::NRXCThinkFollowLeader;
  bool IsLeaderType(int weaponType) const override;
  bool MayFollow() const override;
};

// Main battle tanks and tank destroyers lead.
class NRXCThinkFollowTank : public NRXCThinkFollowLeader {
 public:
  using NRXCThinkFollowLeader::NRXCThinkFollowLeader;
  bool IsLeaderType(int weaponType) const override;
};

// Battleships down to corvettes lead.
class NRXCThinkFollowWarship : public NRXCThinkFollowLeader {
 public:
  using NRXCThinkFollowLeader::NRXCThinkFollowLeader;
  bool IsLeaderType(int weaponType) const override;
};
