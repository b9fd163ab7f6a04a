/*
 * Turns parsed scene or template nodes into detached object trees in two passes. The first pass
 * creates objects and components recursively, expands templates, records ids and queues component
 * field values. The second pass decodes the queue once all objects exist, so a field may refer to
 * an object that appears later in the file. Minor problems are collected as reports, while a fatal
 * one sets a flag that unwinds the whole recursion. Queued values are pointers into JSON
 * documents, so the caller must keep the scene document alive until the second pass has run.
 */
#include "engine/content/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/JsonTemplate.h"
#include "engine/core/AssetCache.h"
#include "engine/core/DecodeContext.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

namespace {
using Value = JsonFile::Value;

constexpr size_t kQuotedPathBytes = 200; // a file or object path in a report (deep hierarchies are long)
constexpr size_t kMessageBytes = 400;    // the rest of a report line

// A key outside this list is reported but does not stop the build. "comment" is listed so that
// notes in a file pass without a report; nothing here reads it.
const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "template", "overrides", "comment"};

// The node must already be known to be an object, as FindMember requires. The returned pointer
// refers into the document and lives no longer than it.
const Value* member(const Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it == o.MemberEnd() ? nullptr : &it->value;
}
std::string str(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }
std::string stringOr(const Value& o, const char* key, const char* fallback) {
    const Value* v = member(o, key);
    return v && v->IsString() ? str(*v) : std::string(fallback);
}

// Writes the output only when all three numbers pass, so a failed read never leaves a half-changed
// vector; the reason goes to `why` for the caller's report.
bool readVec3(const Value& j, Vec3& out, std::string& why) {
    if (!j.IsArray() || j.Size() != 3) {
        why = "expected [x, y, z], found " + JsonFile::describe(j);
        return false;
    }
    float v[3];
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!j[i].IsNumber()) {
            why = "expected [x, y, z], found " + JsonFile::describe(j);
            return false;
        }
        const double d = j[i].GetDouble();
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
    // A name or value in a broken file can be megabytes long: quote short prefixes only.
    errors_.push_back(Log::excerpt(file, kQuotedPathBytes) + ": object " +
                      (path.empty() ? std::string("?") : Log::excerpt(path, kQuotedPathBytes)) + ": " +
                      Log::excerpt(message, kMessageBytes));
}

// The flag is never cleared, so a builder that has failed stays failed. Callers up the recursion
// test it or a null result and return at once.
void SceneBuilder::fatal(const std::string& file, const std::string& path, const std::string& message) {
    report(file, path, message);
    fatal_ = true;
}

// Roots finished before a fatal error stay in the list but are not attached here, so they go away
// with the builder. An empty array succeeds with no roots.
bool SceneBuilder::buildAll(const Value& nodes) {
    if (!nodes.IsArray()) {
        fatal(file_, "", "\"objects\" must be an array of objects");
        return false;
    }
    roots_.reserve(nodes.Size());
    for (const auto& n : nodes.GetArray()) {
        auto o = build(n, 1, "", file_, "");
        if (fatal_) break;
        if (o) roots_.push_back(std::move(o));
    }
    return !fatal_;
}

std::unique_ptr<SceneObject> SceneBuilder::buildOne(const Value& node) {
    auto o = build(node, 1, "", file_, "");
    return fatal_ ? nullptr : std::move(o);
}

// Absent keys leave the object as it is, which lets a template entry or an override change just
// the properties it lists. Wrong values are reported and skipped, never fatal.
void SceneBuilder::applyObjectProperties(SceneObject& o, const Value& node, const std::string& file, const std::string& path) {
    if (const Value* tag = member(node, "tag")) {
        if (tag->IsString()) o.setTag(str(*tag));
        else report(file, path, "\"tag\" must be a string");
    }
    if (const Value* l = member(node, "layer")) {
        // The starting -1 makes a value that is neither a string nor an integer fail the same
        // range check as an out-of-range number.
        int idx = -1;
        if (l->IsString()) idx = Layers::index(str(*l));
        else if (l->IsInt()) idx = l->GetInt();
        if (idx < 0 || idx >= Layers::kCount) report(file, path, "unknown layer " + JsonFile::describe(*l) + "; kept Default");
        else o.setLayer(idx);
    }
    if (const Value* a = member(node, "active")) {
        if (a->IsBool()) o.setActive(a->GetBool());
        else report(file, path, "\"active\" must be true or false");
    }
    std::string why;
    Vec3 v;
    if (const Value* p = member(node, "position")) {
        if (readVec3(*p, v, why)) o.setLocalPosition(v);
        else report(file, path, "position: " + why + "; kept the default");
    }
    if (const Value* r = member(node, "rotation")) {
        if (readVec3(*r, v, why)) o.setLocalEulerAngles(v);
        else report(file, path, "rotation: " + why + "; kept the default");
    }
    if (const Value* s = member(node, "scale")) {
        if (readVec3(*s, v, why)) o.setLocalScale(v);
        else report(file, path, "scale: " + why + "; kept the default");
    }
}

// Builds one node and everything below it, still detached. The order matters: the object or
// template copy comes first, then the entry's own name, id, properties, components and children on
// top, and overrides last. `file` is the document holding the node, so problems inside a template
// are reported under the template's path. Null is returned after a fatal error, and the partial
// tree is then destroyed while the id map and the field queue may still point into it; neither may
// be used after a failure.
std::unique_ptr<SceneObject> SceneBuilder::build(const Value& node, int depth, const std::string& idPrefix,
                                                 const std::string& file, const std::string& parentPath) {
    if (!node.IsObject()) {
        fatal(file, parentPath + "/?", "an object entry must be a JSON object, found " + JsonFile::describe(node));
        return nullptr;
    }
    // Roots start at depth 1, so level 64 is accepted and level 65 fails. A template's root is
    // built at its entry's depth, so using a template adds no level by itself.
    if (depth > kMaxObjectDepth) {
        fatal(file, parentPath, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    for (const auto& m : node.GetObject()) {
        const char* key = m.name.GetString();
        if (std::none_of(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* k) { return std::strcmp(k, key) == 0; }))
            report(file, parentPath + "/" + stringOr(node, "name", "?"), "unknown key \"" + Log::excerpt(key) + "\"");
    }

    std::string id;
    if (const Value* v = member(node, "id")) {
        if (v->IsString()) id = str(*v);
        else report(file, parentPath, "\"id\" must be a string");
    }

    std::unique_ptr<SceneObject> obj;
    std::string innerPrefix = idPrefix;
    if (const Value* t = member(node, "template")) {
        if (!t->IsString()) {
            fatal(file, parentPath + "/" + stringOr(node, "name", "?"), "\"template\" must be a content path");
            return nullptr;
        }
        const std::string tpath = str(*t);
        // The copy is named after its entry ("name"), or after its template when it has none.
        const Value* named = member(node, "name");
        const std::string entry =
            parentPath + "/" + (named && named->IsString() ? str(*named) : "(copy of " + Log::excerpt(tpath) + ")");
        // The stack holds the templates currently being expanded, so using one template twice side
        // by side is fine. If a.json uses b.json and b.json uses a.json, the second a.json is
        // found here and the message lists the whole chain.
        if (std::find(templateStack_.begin(), templateStack_.end(), tpath) != templateStack_.end()) {
            std::string chain = file_ + " -> ";
            for (auto& s : templateStack_) chain += s + " -> ";
            fatal(file, entry, "template cycle: " + chain + tpath);
            return nullptr;
        }
        std::string err;
        auto tmpl = AssetCache::load<TemplateAsset>(tpath, err);
        if (!tmpl) {
            fatal(file, entry, "template " + Log::excerpt(tpath) + ": " + (err.empty() ? "not a template" : err));
            return nullptr;
        }
        // Ids inside a copy are prefixed with the entry's id: an entry "tank" whose template holds
        // "gun" registers "tank/gun". An entry without an id adds no prefix, so two such copies of
        // a template containing ids collide and fail as duplicates.
        innerPrefix = idPrefix + (id.empty() ? std::string() : id + "/");
        // A JSON template is expanded by this builder rather than by its own build method, so its
        // ids, queued fields, reports and cycle check share one state with the enclosing file.
        if (auto* jt = dynamic_cast<JsonTemplate*>(tmpl.get())) {
            // Queued fields will point into this template's document, so it is held until they
            // have been applied.
            keepAlive_.push_back(tmpl);
            templateStack_.push_back(tpath);
            obj = build(jt->root(), depth, innerPrefix, tpath, parentPath);
            // Popped before the null check so that the stack stays balanced on failure too.
            templateStack_.pop_back();
            if (!obj) return nullptr;
        } else {
            // Another kind of template (a model file) builds its own objects; this entry's
            // keys and overrides then apply as to any copy.
            obj = tmpl->build(world_);
            if (!obj) {
                fatal(file, entry, "template " + Log::excerpt(tpath) + " built nothing");
                return nullptr;
            }
        }
    } else {
        obj = world_.createDetached(stringOr(node, "name", "Object"));
    }
    // For a copy this replaces the name given by the template's root; without a "name" the
    // template's name stays.
    if (const Value* n = member(node, "name")) {
        if (n->IsString()) obj->setName(str(*n));
        else report(file, parentPath, "\"name\" must be a string");
    }
    const std::string path = parentPath + "/" + obj->name();
    if (!id.empty()) {
        // The entry's own id uses the outer prefix because it belongs to the enclosing file. If
        // the template's root has an id as well, both keys lead to the same object: "tank" and,
        // for a root id "body", "tank/body".
        std::string key = idPrefix + id;
        if (ids_.count(key)) {
            fatal(file, path, "duplicate id \"" + Log::excerpt(key) + "\"");
            return nullptr;
        }
        ids_.emplace(std::move(key), obj.get());
    }
    applyObjectProperties(*obj, node, file, path);
    // Components get the inner prefix, so references in their fields look among the copy's ids
    // first. For an entry without a template both prefixes are equal.
    if (const Value* comps = member(node, "components")) addComponents(*obj, *comps, file, path, innerPrefix);
    if (const Value* children = member(node, "children")) {
        if (!children->IsArray()) {
            report(file, path, "\"children\" must be an array");
        } else {
            for (const auto& ch : children->GetArray()) {
                // Children written in this entry belong to the enclosing file, so their ids take
                // the outer prefix even below a template copy.
                auto c = build(ch, depth + 1, idPrefix, file, path);
                if (fatal_) return nullptr;
                if (c) world_.attach(std::move(c), obj.get()); // under a detached parent: no hooks
            }
        }
    }
    // Overrides find their targets by path, so they must wait until the template's objects and the
    // entry's children are attached. They can also fail fatally, hence the check that follows.
    if (const Value* ov = member(node, "overrides")) applyOverrides(*obj, *ov, file, innerPrefix, depth);
    if (fatal_) return nullptr;
    return obj;
}

void SceneBuilder::addComponents(SceneObject& o, const Value& list, const std::string& file, const std::string& path,
                                 const std::string& idPrefix) {
    if (!list.IsArray()) {
        report(file, path, "\"components\" must be an array");
        return;
    }
    for (const auto& entry : list.GetArray()) {
        const Value* typeV = entry.IsObject() ? member(entry, "type") : nullptr;
        if (!typeV || !typeV->IsString()) {
            report(file, path, "a component entry needs a \"type\" string");
            continue;
        }
        const std::string type = str(*typeV);
        // A registered class without a create function cannot be instantiated and is treated like
        // an unknown one.
        const ClassInfo* info = ComponentRegistry::get().find(type);
        if (!info || !info->create) {
            report(file, path, "component " + Log::excerpt(type) + ": unknown component class; skipped");
            continue;
        }
        // A template copy may list a component its template already has: merge into it.
        GameComponent* c = o.componentByClass(type);
        // The found component is reused only if its class is exactly the listed one; otherwise a
        // new component is added beside it.
        if (!c || c->classInfo() != info) c = o.addComponent(type);
        if (!c) continue;
        if (const Value* en = member(entry, "enabled")) {
            if (en->IsBool()) c->setEnabled(en->GetBool());
            else report(file, path, "component " + type + ": \"enabled\" must be true or false");
        }
        // Values are queued, not decoded, because a reference may name an object not built yet. A
        // template's fields enter the queue before those of the entry using it, so the entry's
        // values are applied later and win.
        if (const Value* fields = member(entry, "fields")) {
            if (!fields->IsObject()) report(file, path, "component " + type + ": \"fields\" must be an object");
            else pending_.push_back(PendingFields{c, info, fields, {}, nullptr, file, idPrefix});
        }
    }
}

// Handles each override in list order: object properties, added children, then one component. A
// bad override is reported and the next one still runs; only a fatal error in an added child ends
// the list.
void SceneBuilder::applyOverrides(SceneObject& root, const Value& list, const std::string& file, const std::string& idPrefix,
                                  int depth) {
    if (!list.IsArray()) {
        report(file, root.path(), "\"overrides\" must be an array");
        return;
    }
    for (const auto& ov : list.GetArray()) {
        if (!ov.IsObject()) {
            report(file, root.path(), "an override must be an object");
            continue;
        }
        const std::string sub = stringOr(ov, "path", "");
        // The path is relative to the copy's root, and a missing or empty path means the root
        // itself.
        SceneObject* target = sub.empty() ? &root : root.find(sub);
        if (!target) {
            report(file, root.name() + "/" + sub, "override: no object at this path");
            continue;
        }
        applyObjectProperties(*target, ov, file, target->name());
        // Entries added below an object of the copy (the axe in a model's hand); their ids
        // are the copy's, as the copy's own objects' are.
        if (const Value* children = member(ov, "children")) {
            if (!children->IsArray()) {
                report(file, target->name(), "override: \"children\" must be an array");
            } else {
                for (const auto& ch : children->GetArray()) {
                    // Depth is counted from the copy's root, however deep the target lies below
                    // it.
                    auto c = build(ch, depth + 1, idPrefix, file, target->path());
                    if (fatal_) return;
                    if (c) world_.attach(std::move(c), target);
                }
            }
        }
        const Value* compV = member(ov, "component");
        // Without "component" the override ends here, so "enabled", "field" and "fields" have no
        // effect.
        if (!compV) continue;
        const std::string type = compV->IsString() ? str(*compV) : std::string();
        const ClassInfo* info = ComponentRegistry::get().find(type);
        GameComponent* c = target->componentByClass(type);
        if (!info || !c) {
            report(file, target->name(), "override: no component " + Log::excerpt(type) + " on this object");
            continue;
        }
        if (const Value* en = member(ov, "enabled"); en && en->IsBool()) c->setEnabled(en->GetBool());
        if (const Value* f = member(ov, "field"); f && f->IsString()) {
            const Value* value = member(ov, "value");
            // Stands in for a missing "value". It is static because the queue keeps its address
            // after this function returns.
            static const Value kNull;
            pending_.push_back(PendingFields{c, info, nullptr, str(*f), value ? value : &kNull, file, idPrefix});
        }
        // Both forms may appear in one override. This object is queued after the single field, so
        // its value wins where both name the same field.
        if (const Value* fs = member(ov, "fields"); fs && fs->IsObject())
            pending_.push_back(PendingFields{c, info, fs, {}, nullptr, file, idPrefix});
    }
}

// Returns the nearest object with this id, or null. With prefix "a/b/" and id "gun" it tries
// "a/b/gun", "a/gun" and then "gun".
SceneObject* SceneBuilder::resolve(const std::string& idPrefix, std::string_view id) const {
    // Innermost template copy first, then the enclosing ones, then the file's own ids.
    std::string prefix = idPrefix;
    while (true) {
        auto it = ids_.find(prefix + std::string(id));
        if (it != ids_.end()) return it->second;
        if (prefix.empty()) return nullptr;
        // Dropping the trailing slash first is what shortens the prefix: in "a/b/" the search
        // would otherwise find that same slash and the loop would never end.
        prefix.pop_back();
        const size_t slash = prefix.rfind('/');
        prefix = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
    }
}

// Applies the queue in order, so a later value for the same field replaces an earlier one. Call it
// only after a successful build, while the objects and the scene document are alive.
void SceneBuilder::applyFields() {
    DecodeContext ctx;
    std::string prefix;
    // The prefix is captured by reference, so assigning it for each queue entry moves the lookup
    // to that entry's template copy.
    ctx.resolveId = [this, &prefix](std::string_view id) { return resolve(prefix, id); };
    auto decodeOne = [&](PendingFields& p, const std::string& name, const Value& value) {
        ctx.field = name;
        const FieldInfo* f = p.info->field(name);
        if (!f) {
            ctx.error("unknown field");
            return;
        }
        f->decode(*p.component, JsonFile::toJson(value), ctx);
    };
    for (auto& p : pending_) {
        ctx.file = p.file;
        ctx.object = &p.component->object();
        ctx.component = p.info->name;
        prefix = p.idPrefix;
        if (p.fields)
            for (const auto& m : p.fields->GetObject()) decodeOne(p, str(m.name), m.value);
        else
            decodeOne(p, p.singleField, *p.singleValue);
        // Errors are drained after each queue entry, turning them into this builder's reports.
        for (auto& e : ctx.errors) errors_.push_back(e + "; kept the default");
        ctx.errors.clear();
    }
    // Template documents may be released only now, when nothing queued points into them any more.
    pending_.clear();
    keepAlive_.clear();
}

} // namespace engine
