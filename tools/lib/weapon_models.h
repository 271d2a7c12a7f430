// The weapon book's 3D models: for every line of data/models.csv a skinned,
// textured, animated model "%03d.x" with its texture "%03d.bmp", built by
// the line's family from its measurements and parts.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/lib/model_mesh.h"

struct ModelRecipe {
  int number = 0;  // the weapon book's model number
  std::string family;
  std::string paint;
  std::map<std::string, float> values;  // key=value measurements and counts
  std::string where;                    // "file:line" for messages

  // The value of a key, or `otherwise` when the line does not give it.
  float Get(const std::string& key, float otherwise) const;
};

// Reads data/models.csv; a bad line throws DataSourceError.
std::vector<ModelRecipe> ReadModelRecipes(const std::string& dataFolder);

// Builds one model's mesh, bones and motions; an unknown family throws.
ModelMesh BuildWeaponModel(const ModelRecipe& recipe);

// Writes every model and texture into programFolder/qpxfile/; every model
// number of weaponbook.csv must have its recipe.
void GenerateWeaponModels(const std::string& dataFolder, const std::string& programFolder);

// The model folder of a program folder, ending with '/'.
std::string ModelFolder(const std::string& programFolder);
