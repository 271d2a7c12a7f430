// Writes a ModelMesh as a text .x file: the frames of its bones, one skinned
// mesh with normals, texture coordinates, materials and skin weights, and an
// animation set that moves the bones.
#pragma once
#include <string>

#include "tools/lib/model_mesh.h"

struct XModelLook {
  std::string name;         // frame and mesh names start with it
  std::string textureFile;  // in the model folder, beside the .x file
  float glass[3] = {0.15f, 0.22f, 0.3f};
};

// Key times run at the viewer's 4800 ticks a second.
constexpr int kTicksPerSecond = 4800;

std::string WriteXModel(const ModelMesh& mesh, const XModelLook& look);
