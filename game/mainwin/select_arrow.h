// The selection popup's arrow picture, loaded once with the game object's
// pictures and shared by every popup.
#pragma once

class ktCBitmap;

// Loads "stparrow.bmp" of the bitmap folder (replacing a loaded one); an
// unreadable file throws ktCBitmapError*.
void LoadSelectArrowBitmap();
void FreeSelectArrowBitmap();
// Null while not loaded.
ktCBitmap* SelectArrowBitmap();
