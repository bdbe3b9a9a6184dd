/*
 * Turns the JSON nodes of scene and template files into detached object trees. Each node is built
 * as a new object or as a copy of a template, then its keys are applied and its children are built
 * the same way. References are only collected on the way and are resolved once the whole tree
 * stands, so they may point to objects that come later in the file. Errors are gathered rather
 * than stopping at the first, and a build that added any returns null.
 */
#include "platform/data/scene_loader.h"

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/data/object_copy.h"
#include "platform/data/template_cache.h"

namespace redline {
namespace {

using nlohmann::json;

/// Builds detached object trees from nodes, collecting errors and references as it goes.
class NodeBuilder {
public:
    NodeBuilder(const std::string& file, std::vector<LoadError>& errors)
        : errors_(errors), reader_(file, errors, refs_) {}

    std::unique_ptr<GameObject> Build(const json& node, const std::string& parentPath);
    /// Resolves collected references with `lookup` (a path to an object, or null).
    template <class Lookup>
    void ResolveRefs(Lookup lookup);

private:
    void Apply(const json& node, GameObject& object, const std::string& path);
    void ApplyTransform(const json& data, GameObject& object, const std::string& path);
    void ApplyComponents(const json& list, GameObject& object, const std::string& path);
    void ApplyChildren(const json& list, GameObject& object, const std::string& path);
    void Error(const std::string& path, const std::string& field, std::string message) {
        reader_.Error(path, field, std::move(message));
    }

    std::vector<LoadError>& errors_;
    // The reader holds a reference to this vector and appends to it while fields are read. A
    // copied builder's reader would still write into the first builder's vector.
    std::vector<PendingRef> refs_;
    FieldReader reader_;
};

// Gives an empty string when the name is missing or isn't text. A node that isn't an object is
// fine too, since find then returns end(), so Build can call this before it checks the node.
std::string NodeName(const json& node) {
    if (auto n = node.find("name"); n != node.end() && n->is_string()) return n->get<std::string>();
    return {};
}

// Returns null, with an error recorded, when the node isn't an object or its template can't be
// loaded. A missing name is recorded too, but the object is still built so that problems further
// down are reported in the same run.
std::unique_ptr<GameObject> NodeBuilder::Build(const json& node, const std::string& parentPath) {
    std::string name = NodeName(node);
    std::unique_ptr<GameObject> object;
    if (!node.is_object()) {
        Error(parentPath, "", "expected an object node");
        return nullptr;
    }
    if (auto t = node.find("template"); t != node.end()) {
        std::string error;
        // Passing &error keeps LoadTemplate from logging; the text goes into the error list
        // together with the node's path instead.
        GameObject* original = t->is_string() ? LoadTemplate(t->get<std::string>(), &error) : nullptr;
        if (!original) {
            Error(parentPath.empty() ? name : parentPath + "/" + name, "template",
                  t->is_string() ? error : "expected a template path");
            return nullptr;
        }
        // The cached original is shared by everything that uses the template, so overrides are
        // applied to a copy.
        object = CopyTree(*original);
        if (name.empty()) name = original->Name();
    } else {
        if (name.empty()) Error(parentPath, "name", "every object needs a name");
        object = std::make_unique<GameObject>(name);
    }
    object->SetName(name);
    Apply(node, *object, parentPath.empty() ? name : parentPath + "/" + name);
    return object;
}

// Changes only what the node mentions, so a template's other values stay. Errors don't stop it: a
// bad tag is recorded and the layer, components and children are still read.
void NodeBuilder::Apply(const json& node, GameObject& object, const std::string& path) {
    static const char* known[] = {"name", "template", "tag", "layer", "active",
                                  "transform", "components", "children"};
    // Unknown keys are errors, so that a misspelling such as "componets" is reported rather than
    // ignored.
    for (auto it = node.begin(); it != node.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) Error(path, it.key(), "unknown key of an object");
    }
    if (auto tag = node.find("tag"); tag != node.end()) {
        if (tag->is_string()) object.SetTag(tag->get<std::string>());
        else Error(path, "tag", "expected text");
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        // Stays -1 when the value is neither text nor a whole number, so the range check below
        // reports that case as well.
        int index = -1;
        if (layer->is_string()) index = LayerTable::NameToLayer(layer->get<std::string>());
        else if (auto n = JsonInt(*layer)) index = *n;
        if (index < 0 || index >= LayerTable::kCount) Error(path, "layer", "no such layer: " + layer->dump());
        else object.SetLayer(index);
    }
    if (auto active = node.find("active"); active != node.end()) {
        if (active->is_boolean()) object.SetActive(active->get<bool>());
        else Error(path, "active", "expected true or false");
    }
    if (auto t = node.find("transform"); t != node.end()) ApplyTransform(*t, object, path);
    if (auto c = node.find("components"); c != node.end()) ApplyComponents(*c, object, path);
    if (auto c = node.find("children"); c != node.end()) ApplyChildren(*c, object, path);
}

void NodeBuilder::ApplyTransform(const json& data, GameObject& object, const std::string& path) {
    if (!data.is_object()) return Error(path, "transform", "expected an object");
    Transform& t = object.GetTransform();
    // Starts from the current values, so a template copy whose node gives only "position" keeps
    // its rotation and scale.
    Vector3 position = t.LocalPosition(), scale = t.LocalScale();
    Quaternion rotation = t.LocalRotation();
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string field = "transform." + it.key();
        if (it.key() == "position")
            reader_.ReadValue(*it, {&FieldTypeOf<Vector3>(), &position}, path, field);
        else if (it.key() == "rotation")
            reader_.ReadValue(*it, {&FieldTypeOf<Quaternion>(), &rotation}, path, field);
        else if (it.key() == "scale")
            reader_.ReadValue(*it, {&FieldTypeOf<Vector3>(), &scale}, path, field);
        else
            Error(path, field, "no such field");
    }
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

// Matches entries to components by type and in order. If a template has two components of one
// type, the first entry of that type overrides the first, the second entry the second, and a third
// adds a new component.
void NodeBuilder::ApplyComponents(const json& list, GameObject& object, const std::string& path) {
    if (!list.is_array()) return Error(path, "components", "expected a list");
    std::vector<Component*> overridden;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Error(path, where, "expected {\"type\": \"Name\", \"fields\": {...}}");
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        // A template's component of this type takes the fields; each is overridden once.
        Component* component = nullptr;
        for (const auto& c : object.Components()) {
            if (c->TypeName() != type) continue;
            if (std::find(overridden.begin(), overridden.end(), c.get()) != overridden.end()) continue;
            component = c.get();
            break;
        }
        if (!component) {
            if (!TypeRegistry::Has(type)) {
                Error(path, where, "unknown component type \"" + type + "\"");
                continue;
            }
            component = object.AddComponent(type);
        }
        // Newly added components are marked as well, so on a plain object two entries of the same
        // type make two components.
        overridden.push_back(component);
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            FieldList targets;
            component->Fields(targets);
            reader_.ReadFields(*fields, targets, path, type);
        }
    }
}

// A node with a "template" key is always added as a new child; one without it is merged into a
// direct child of the same name if there is one.
void NodeBuilder::ApplyChildren(const json& list, GameObject& object, const std::string& path) {
    if (!list.is_array()) return Error(path, "children", "expected a list");
    for (const json& node : list) {
        const std::string name = NodeName(node);
        Transform* existing = node.is_object() && !node.contains("template") && !name.empty()
                                  ? object.GetTransform().Find(name)
                                  : nullptr;
        // Find accepts paths, so a name with a slash could reach a deeper object; the parent check
        // lets only direct children be merged.
        if (existing && existing->Parent() == &object.GetTransform()) {
            Apply(node, existing->GetGameObject(), path + "/" + name);
            continue;
        }
        if (auto child = Build(node, path)) object.AddChild(std::move(child));
    }
}

// Must run after the tree is complete, while the objects holding the collected fields are still
// alive. References inside a nested template were resolved when that template was built, so only
// those of this file are handled here.
template <class Lookup>
void NodeBuilder::ResolveRefs(Lookup lookup) {
    for (const PendingRef& r : refs_) {
        GameObject* target = lookup(r.path);
        if (!target) {
            Error(r.objectPath, r.fieldPath, "no object at \"" + r.path + "\"");
            continue;
        }
        // Without a component name the object itself is offered to the field; with one, the last
        // component of that type is taken.
        Object* chosen = target;
        if (!r.component.empty()) {
            chosen = nullptr;
            for (const auto& c : target->Components())
                if (c->TypeName() == r.component) chosen = c.get();
            if (!chosen) {
                Error(r.objectPath, r.fieldPath, "\"" + r.path + "\" has no " + r.component);
                continue;
            }
        }
        // setRef returning false means the field doesn't accept the target, which is reported with
        // the field's type name minus its first four characters and its last one.
        if (!r.field.type->setRef(r.field.ptr, chosen))
            Error(r.objectPath, r.fieldPath,
                  "\"" + r.path + "\" has no " + std::string(r.field.type->name.substr(4, r.field.type->name.size() - 5)));
    }
}

}  // namespace

std::unique_ptr<Scene> BuildScene(const json& data, const std::string& file, std::string name,
                                  int buildIndex, std::vector<LoadError>& errors) {
    // The caller's list may already hold errors, so success is judged by whether this build added
    // to it.
    const size_t before = errors.size();
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    NodeBuilder builder(file, errors);
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
        errors.push_back({file, "", "objects", "a scene file holds {\"objects\": [...]}"});
        return nullptr;
    }
    for (const json& node : data["objects"])
        if (auto object = builder.Build(node, "")) scene->AddRoot(std::move(object));
    // Runs after every root is in the scene, so a reference in the first root can name an object
    // under the last.
    builder.ResolveRefs([&](const std::string& path) { return scene->FindPath(path); });
    if (errors.size() != before) return nullptr;
    return scene;
}

std::unique_ptr<GameObject> BuildTemplate(const json& data, const std::string& file,
                                          std::vector<LoadError>& errors) {
    const size_t before = errors.size();
    NodeBuilder builder(file, errors);
    auto root = builder.Build(data, "");
    if (root) {
        // Paths are looked up from the template's root, with "." or an empty path giving the root
        // itself.
        builder.ResolveRefs([&](const std::string& path) -> GameObject* {
            if (path == "." || path.empty()) return root.get();
            Transform* t = root->GetTransform().Find(path);
            return t ? &t->GetGameObject() : nullptr;
        });
    }
    if (errors.size() != before) return nullptr;
    return root;
}

std::string JoinErrors(const std::vector<LoadError>& errors) {
    std::string out;
    for (const LoadError& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.Text();
    }
    return out;
}

}  // namespace redline
