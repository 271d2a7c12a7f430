// Every area search of the game in one include.
#pragma once
#include "game/rules/area_visitors.h"
#include "game/rules/hex_visitor.h"
#include "game/rules/sight_visitors.h"
#include "game/rules/target_visitors.h"
