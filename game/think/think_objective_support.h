// Block tests of the objective actions: how strong the enemy and the own
// troops of a weapon group are in a block of the area map.
#pragma once

class NRXCThinkAreaMap;

// Visible enemy strength in the group's layer above 0 and at least half the
// own and allied strength of the group.
bool IsBlockEnemyHeavy(const NRXCThinkAreaMap& area, int bc, int br, int group);
// Own strength of the group below 10 or below twice the visible enemy.
bool IsBlockWeaklyHeld(const NRXCThinkAreaMap& area, int bc, int br, int group);
bool IsHexWeaklyHeld(const NRXCThinkAreaMap& area, int col, int row, int group);
