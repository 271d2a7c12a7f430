// Supplying one troop with fuel and ammunition from the building of its
// hex, from its carrier or from a supplier troop next to it, with the supply
// window of a human side in between.
#pragma once

class NRXCBuilding;
class NRXCGame;
class NRXCSupplyOrder;

// Lets a human side (setting "AskSupply") choose what it accepts. In the
// person's own action phase the supply window runs here, on the
// user-interface thread; otherwise (other phases, a turn the computer plays
// for the person) the phase thread hands the order to the main window and
// waits for its answer. Without a main window the offered choices stand.
void RequestSupplyWindow(NRXCGame& game, NRXCSupplyOrder* order);

// The supply window's accept-all (keep 1) and decline-all (keep 0) of the
// three ammunition entries.
void ResetSupplyChoice(NRXCSupplyOrder* order, int keep);

// What the building serves of the order, asked and carried out.
void SupplyFromBuilding(NRXCGame& game, const NRXCBuilding& building, NRXCSupplyOrder* order);
// Fuel and ordinary ammunition from the troop's direct carrier, for one unit
// of its supply stock.
void SupplyFromCarrier(NRXCGame& game, NRXCSupplyOrder* order);
// Fuel and (unless the supplier flies) ordinary ammunition from the supplier
// troop of the order's table, for one unit of its stock; the supplier gains
// experience. Returns 0.
int SupplyFromSupplier(NRXCGame& game, NRXCSupplyOrder* order, int supplier);
