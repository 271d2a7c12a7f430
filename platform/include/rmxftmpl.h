// The standard templates of the .x format as one binary block, for
// IDirectXFile::RegisterTemplates (Header, Vector, Mesh, Frame, AnimationKey
// and the rest the retained-mode files use).
#pragma once
#include "win/types.h"

extern const unsigned char D3DRM_XTEMPLATES[];
extern const DWORD D3DRM_XTEMPLATE_BYTES;
