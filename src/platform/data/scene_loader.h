#pragma once
// Builds objects from scene and template files.
//
// A node: {"name", "tag", "layer" (name or index), "active",
//          "transform": {"position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z]},
//          "components": [{"type": "RaceManager", "fields": {...}}], "children": [nodes]}
// A node with "template": "PlayerVehicles/Falcon" starts as a copy of that template; its other
// keys override: components of a type the copy already has take the given fields, children with
// the name of an existing child are merged into it, others are added.
// A scene file: {"objects": [nodes]}. A template file: one node.
// References: {"ref": "Root/Child"} (in a template, relative to its root: "." is the root
// itself), optionally with "component": "Camera"; templates: {"template": "path"};
// assets: {"asset": "audio/countdown.wav"}.

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/data/field_json.h"
#include "platform/data/json_file.h"

namespace redline {

/// Builds the scene described by `data` without bringing it to life. On any error the whole
/// scene is refused: null is returned and `errors` says why.
std::unique_ptr<Scene> BuildScene(const nlohmann::json& data, const std::string& file,
                                  std::string name, int buildIndex,
                                  std::vector<LoadError>& errors);

/// Builds a template's detached object tree from its file's data; null on any error.
std::unique_ptr<GameObject> BuildTemplate(const nlohmann::json& data, const std::string& file,
                                          std::vector<LoadError>& errors);

/// Joins errors into one text, one per line.
std::string JoinErrors(const std::vector<LoadError>& errors);

}  // namespace redline
