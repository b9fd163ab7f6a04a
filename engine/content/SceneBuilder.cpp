#include "engine/content/SceneBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/content/JsonTemplate.h"
#include "engine/core/AssetCache.h"
#include "engine/core/DecodeContext.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {
const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "template", "overrides", "comment"};

bool readVec3(const json& j, Vec3& out, std::string& why) {
    if (!j.is_array() || j.size() != 3) {
        why = "expected [x, y, z], found " + j.dump();
        return false;
    }
    float v[3];
    for (int i = 0; i < 3; ++i) {
        if (!j[size_t(i)].is_number()) {
            why = "expected [x, y, z], found " + j.dump();
            return false;
        }
        const double d = j[size_t(i)].get<double>();
        if (!std::isfinite(d)) {
            why = "value is not finite";
            return false;
        }
        v[i] = float(d);
    }
    out = Vec3(v[0], v[1], v[2]);
    return true;
}
} // namespace

SceneBuilder::SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

void SceneBuilder::report(const std::string& file, const std::string& path, const std::string& message) {
    errors_.push_back(file + ": object " + (path.empty() ? std::string("?") : path) + ": " + message);
}

void SceneBuilder::fatal(const std::string& file, const std::string& path, const std::string& message) {
    report(file, path, message);
    fatal_ = true;
}

bool SceneBuilder::buildAll(const json& nodes) {
    if (!nodes.is_array()) {
        fatal(file_, "", "\"objects\" must be an array of objects");
        return false;
    }
    for (const auto& n : nodes) {
        auto o = build(n, 1, "", file_, "");
        if (fatal_) break;
        if (o) roots_.push_back(std::move(o));
    }
    return !fatal_;
}

std::unique_ptr<SceneObject> SceneBuilder::buildOne(const json& node) {
    auto o = build(node, 1, "", file_, "");
    return fatal_ ? nullptr : std::move(o);
}

void SceneBuilder::applyObjectProperties(SceneObject& o, const json& node, const std::string& file, const std::string& path) {
    if (node.contains("tag")) {
        if (node["tag"].is_string()) o.setTag(node["tag"].get<std::string>());
        else report(file, path, "\"tag\" must be a string");
    }
    if (node.contains("layer")) {
        const json& l = node["layer"];
        int idx = -1;
        if (l.is_string()) idx = Layers::index(l.get<std::string>());
        else if (l.is_number_integer()) idx = l.get<int>();
        if (idx < 0 || idx >= Layers::kCount) report(file, path, "unknown layer " + l.dump() + "; kept Default");
        else o.setLayer(idx);
    }
    if (node.contains("active")) {
        if (node["active"].is_boolean()) o.setActive(node["active"].get<bool>());
        else report(file, path, "\"active\" must be true or false");
    }
    std::string why;
    Vec3 v;
    if (node.contains("position")) {
        if (readVec3(node["position"], v, why)) o.setLocalPosition(v);
        else report(file, path, "position: " + why + "; kept the default");
    }
    if (node.contains("rotation")) {
        if (readVec3(node["rotation"], v, why)) o.setLocalEulerAngles(v);
        else report(file, path, "rotation: " + why + "; kept the default");
    }
    if (node.contains("scale")) {
        if (readVec3(node["scale"], v, why)) o.setLocalScale(v);
        else report(file, path, "scale: " + why + "; kept the default");
    }
}

std::unique_ptr<SceneObject> SceneBuilder::build(const json& node, int depth, const std::string& idPrefix,
                                                 const std::string& file, const std::string& parentPath) {
    if (!node.is_object()) {
        fatal(file, parentPath + "/?", "an object entry must be a JSON object, found " + std::string(node.type_name()));
        return nullptr;
    }
    if (depth > kMaxObjectDepth) {
        fatal(file, parentPath, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* k) { return it.key() == k; }) ==
            std::end(kObjectKeys))
            report(file, parentPath + "/" + node.value("name", std::string("?")), "unknown key \"" + it.key() + "\"");

    std::string id;
    if (node.contains("id")) {
        if (node["id"].is_string()) id = node["id"].get<std::string>();
        else report(file, parentPath, "\"id\" must be a string");
    }

    std::unique_ptr<SceneObject> obj;
    std::string objFile = file;
    std::string innerPrefix = idPrefix;
    if (node.contains("template")) {
        if (!node["template"].is_string()) {
            fatal(file, parentPath, "\"template\" must be a content path");
            return nullptr;
        }
        const std::string tpath = node["template"].get<std::string>();
        if (std::find(templateStack_.begin(), templateStack_.end(), tpath) != templateStack_.end()) {
            std::string chain = file_ + " -> ";
            for (auto& t : templateStack_) chain += t + " -> ";
            fatal(file, parentPath, "template cycle: " + chain + tpath);
            return nullptr;
        }
        std::string err;
        auto tmpl = AssetCache::load<TemplateAsset>(tpath, err);
        auto* jt = dynamic_cast<JsonTemplate*>(tmpl.get());
        if (!jt) {
            fatal(file, parentPath, "template " + tpath + ": " + (err.empty() ? "not a template" : err));
            return nullptr;
        }
        templateStack_.push_back(tpath);
        innerPrefix = idPrefix + (id.empty() ? std::string() : id + "/");
        obj = build(jt->root(), depth, innerPrefix, tpath, parentPath);
        templateStack_.pop_back();
        if (!obj) return nullptr;
        objFile = file;
    } else {
        obj = world_.createDetached(node.value("name", std::string("Object")));
    }
    if (node.contains("name")) {
        if (node["name"].is_string()) obj->setName(node["name"].get<std::string>());
        else report(file, parentPath, "\"name\" must be a string");
    }
    const std::string path = parentPath + "/" + obj->name();
    if (!id.empty()) {
        const std::string key = idPrefix + id;
        if (ids_.count(key)) {
            fatal(file, path, "duplicate id \"" + key + "\"");
            return nullptr;
        }
        ids_[key] = obj.get();
    }
    applyObjectProperties(*obj, node, file, path);
    if (node.contains("components")) addComponents(*obj, node["components"], file, path, innerPrefix.empty() ? idPrefix : innerPrefix);
    if (node.contains("children")) {
        if (!node["children"].is_array()) {
            report(file, path, "\"children\" must be an array");
        } else {
            for (const auto& ch : node["children"]) {
                auto c = build(ch, depth + 1, idPrefix, file, path);
                if (fatal_) return nullptr;
                if (!c) continue;
                // Linking under a detached parent runs no hooks.
                world_.attach(std::move(c), obj.get());
            }
        }
    }
    if (node.contains("overrides")) applyOverrides(*obj, node["overrides"], file, innerPrefix);
    return obj;
}

void SceneBuilder::addComponents(SceneObject& o, const json& list, const std::string& file, const std::string& path,
                                 const std::string& idPrefix) {
    if (!list.is_array()) {
        report(file, path, "\"components\" must be an array");
        return;
    }
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            report(file, path, "a component entry needs a \"type\" string");
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        const ClassInfo* info = ComponentRegistry::get().find(type);
        if (!info || !info->create) {
            report(file, path, "component " + type + ": unknown component class; skipped");
            continue;
        }
        // A template copy may list a component its template already has: merge into it.
        GameComponent* c = o.componentByClass(type);
        if (!c || !info->isInstance(*c) || c->classInfo() != info) c = o.addComponent(type);
        if (!c) continue;
        if (entry.contains("enabled")) {
            if (entry["enabled"].is_boolean()) c->setEnabled(entry["enabled"].get<bool>());
            else report(file, path, "component " + type + ": \"enabled\" must be true or false");
        }
        if (entry.contains("fields")) {
            if (!entry["fields"].is_object()) report(file, path, "component " + type + ": \"fields\" must be an object");
            else pending_.push_back(PendingFields{c, info, &entry["fields"], file, path, idPrefix});
        }
    }
}

void SceneBuilder::applyOverrides(SceneObject& root, const json& list, const std::string& file, const std::string& idPrefix) {
    if (!list.is_array()) {
        report(file, root.path(), "\"overrides\" must be an array");
        return;
    }
    for (const auto& ov : list) {
        if (!ov.is_object()) {
            report(file, root.path(), "an override must be an object");
            continue;
        }
        const std::string sub = ov.value("path", std::string());
        SceneObject* target = sub.empty() ? &root : root.find(sub);
        if (!target) {
            report(file, root.name() + "/" + sub, "override: no object at this path");
            continue;
        }
        if (ov.contains("active") && ov["active"].is_boolean()) target->setActive(ov["active"].get<bool>());
        if (ov.contains("position") || ov.contains("rotation") || ov.contains("scale") || ov.contains("tag") || ov.contains("layer"))
            applyObjectProperties(*target, ov, file, target->name());
        if (!ov.contains("component")) continue;
        const std::string type = ov.value("component", std::string());
        const ClassInfo* info = ComponentRegistry::get().find(type);
        GameComponent* c = target->componentByClass(type);
        if (!info || !c) {
            report(file, target->name(), "override: no component " + type + " on this object");
            continue;
        }
        if (ov.contains("enabled") && ov["enabled"].is_boolean()) c->setEnabled(ov["enabled"].get<bool>());
        if (ov.contains("field")) {
            auto fields = std::make_unique<json>(json::object());
            (*fields)[ov["field"].get<std::string>()] = ov.value("value", json());
            pending_.push_back(PendingFields{c, info, fields.get(), file, target->name(), idPrefix});
            owned_.push_back(std::move(fields));
        }
        if (ov.contains("fields") && ov["fields"].is_object())
            pending_.push_back(PendingFields{c, info, &ov["fields"], file, target->name(), idPrefix});
    }
}

SceneObject* SceneBuilder::resolve(const std::string& idPrefix, std::string_view id) const {
    // Innermost template copy first, then the enclosing ones, then the file's own ids.
    std::string prefix = idPrefix;
    while (true) {
        auto it = ids_.find(prefix + std::string(id));
        if (it != ids_.end()) return it->second;
        if (prefix.empty()) return nullptr;
        prefix.pop_back();
        const size_t slash = prefix.rfind('/');
        prefix = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
    }
}

void SceneBuilder::applyFields() {
    for (auto& p : pending_) {
        DecodeContext ctx;
        ctx.file = p.file;
        ctx.object = &p.component->object();
        ctx.component = p.info->name;
        const std::string prefix = p.idPrefix;
        ctx.resolveId = [this, prefix](std::string_view id) { return resolve(prefix, id); };
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            ctx.field = it.key();
            const FieldInfo* f = p.info->field(it.key());
            if (!f) {
                ctx.error("unknown field");
                continue;
            }
            f->decode(*p.component, it.value(), ctx);
        }
        for (auto& e : ctx.errors) errors_.push_back(e + "; kept the default");
    }
    pending_.clear();
    owned_.clear();
}

} // namespace engine
