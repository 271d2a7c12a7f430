// CoTaskMemAlloc and friends: the C heap, as blocks cross between the layer
// and the programs.
#include <cstdlib>

#include "win/com.h"

LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(LPVOID block) { std::free(block); }
