/*
 * Turns scene and prefab JSON into nodes in two steps. Objects are built depth first, with their
 * components, fields and children; a reference met on the way is only noted, because its target
 * may not exist yet. Once the whole tree stands, the noted paths are looked up and assigned. Each
 * prefab instance opens a scope that decides what its paths and error messages mean, and the
 * values its placer writes are then laid over it. Errors travel up as texts, empty meaning
 * success, and the first one ends the load and takes down what was built.
 */
#include "platform/scene/scene_file.h"

#include "platform/scene/prefabs.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/assets.h"
#include "platform/core/json_guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/old_words.h"
#include "platform/reflect/registry.h"

namespace sw::scenefile {

using nlohmann::json;

namespace {

// Prefab nesting deeper than this is taken for a prefab that contains itself.
constexpr int kMaxPrefabDepth = 8;
// The scene file's scope has this as its outer one, which ends a walk outwards; no index into the
// scope list can reach it.
constexpr std::size_t kNoScope = static_cast<std::size_t>(-1);

// Where a value is written: the scene file, or a prefab file placed as one instance. A path in
// a reference is read in the scope it is written in.
struct Scope {
    std::string prefix;    // start of an error message: the file and, in a prefab, the instance
    Node* root = nullptr;  // the instance's root; nullptr in the scene file
    std::size_t outer = kNoScope;  // the scope that placed this instance
};

// A reference waiting for the whole tree to exist. The scope is kept by index, as the path is
// looked up long after the reading has moved on to other scopes.
struct Deferred {
    std::string where;  // prefix, object, component and field, for the message
    std::string path;
    std::size_t scope;
    std::function<std::string(Node*)> assign;  // empty once the field was read again
};

// The name to show in a message, for JSON that may not have been checked yet. Prefab() also tests
// for the "?" to fall back on the prefab's name.
std::string SafeName(const json& j) {
    if (j.is_object()) {
        auto it = j.find("name");
        if (it != j.end() && it->is_string()) return it->get<std::string>();
    }
    return "?";
}

// Serves one load: Object() for each root, then Resolve() once. scope_ says whose file is being
// read at the moment, and made_ lists the nodes created so far, so that a failed load can be
// undone.
class Builder : public LoadContext {
  public:
    // `prefix` starts every message (the scene file); `live`: building into a running scene,
    // whose roots "/PATH" reaches.
    Builder(std::string prefix, int handle, bool live = false) : handle_(handle), live_(live) {
        // Scope 0 is the file itself and has no root object, so scope_ is valid from the start.
        scopes_.push_back({std::move(prefix), nullptr});
    }

    // Reached from inside a field's Read, so where_ and fieldName_ describe the field being read.
    // field_ is null outside Field(); a reference is then kept without being listed for
    // replacement.
    void DeferObject(const std::string& path, std::function<std::string(Node*)> assign) override {
        // The size before the push is the index the new entry gets, so this line must come first.
        if (field_.first) byField_[field_].push_back(deferred_.size());
        deferred_.push_back(
            {where_ + fieldName_ + EntrySuffix() + "': ", path, scope_, std::move(assign)});
    }

    // Builds one object (or prefab instance) of the current file under parent (nullptr: a
    // scene root). `rename` is the name its placer gives it.
    std::string Object(const json& j, Node* parent, int depth, Node** out,
                       const std::string* rename = nullptr) {
        if (!j.is_object()) return At(parent, "?") + "an object must be a JSON object";
        if (j.contains("prefab")) return Prefab(j, parent, depth, out, rename);
        static const char* keys[] = {"name",     "tag",   "active",     "position",
                                     "rotation", "scale", "components", "children"};
        // An unknown key stops the load instead of being passed over, so a misspelt "positon"
        // cannot quietly leave an object at its default place.
        for (auto& [k, v] : j.items())
            if (std::find_if(std::begin(keys), std::end(keys),
                             [&k = k](const char* s) { return k == s; }) == std::end(keys))
                return At(parent, SafeName(j)) + "unknown key '" + k + "'";
        if (!j.contains("name") || !j["name"].is_string())
            return At(parent, "?") + "every object needs a \"name\"";
        // Counted before the node is made: exactly kMaxObjects objects pass and the next is
        // refused. The root of a prefab counts too, since Prefab() builds it through here.
        if (++stats_.objects > kMaxObjects)
            return At(parent, SafeName(j)) + "more than " + std::to_string(kMaxObjects) +
                   " objects in one load";
        Node* go = World::Get().NewObject(rename ? *rename : j["name"].get<std::string>(), handle_,
                                          parent);
        // Listed before anything below can fail, so that an error in a component or child still
        // lets TakeDown() find this node.
        made_.push_back(go);
        if (!parent) roots_.push_back(go);
        if (out) *out = go;
        if (auto e = Common(j, go); !e.empty()) return e;
        if (j.contains("components")) {
            if (!j["components"].is_array()) return At(go) + "\"components\" must be a list";
            for (auto& c : j["components"])
                if (auto e = Component(c, go); !e.empty()) return e;
        }
        return Children(j, go, depth);
    }

    // Runs after the last object is built, so a path may name an object written later in the file.
    // A path that finds nothing still reaches assign, as nullptr, and the callback's text decides
    // whether that is an error.
    std::string Resolve() {
        for (auto& d : deferred_) {
            if (!d.assign) continue;
            Node* target = Lookup(d.scope, d.path);
            std::string e = d.assign(target);
            if (!e.empty()) return d.where + e;
        }
        return {};
    }

    const std::vector<Node*>& made() const { return made_; }
    const std::vector<Node*>& roots() const { return roots_; }
    // Always the outermost file's prefix. After an exception scope_ may still point at an inner
    // prefab, so Prefix() would not do for that message.
    const std::string& prefix() const { return scopes_.front().prefix; }
    const BuildStats& stats() const { return stats_; }

  private:
    const std::string& Prefix() const { return scopes_[scope_].prefix; }
    std::string At(Node* go) { return Prefix() + "object '" + go->path() + "': "; }
    std::string At(Node* parent, const std::string& name) {
        return Prefix() + "object '" + (parent ? parent->path() + "/" : "") + name + "': ";
    }

    // Runs twice or more for the root of a prefab instance: first with the prefab's own values,
    // then with those of its placer. What is not written keeps its present value, so the placer
    // changes only what it names.
    std::string Common(const json& j, Node* go) {
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return At(go) + "field 'tag': expected a text";
            go->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return At(go) + "field 'active': expected a boolean";
            go->SetOn(j["active"].get<bool>());
        }
        auto vec = [&](const char* key, Vec3 def, Vec3& out) -> std::string {
            if (!j.contains(key)) {
                out = def;
                return {};
            }
            const json& v = j[key];
            // A single number scales evenly: 2 becomes (2, 2, 2). For position and rotation a
            // plain number goes to the Vec3 codec like any other value.
            if (v.is_number() && std::string(key) == "scale") {
                float s = 0;
                std::string e = FieldCodec<float>::Read(v, s, *this);
                if (!e.empty()) return At(go) + "field '" + key + "': " + e;
                out = {s, s, s};
                return {};
            }
            std::string e = FieldCodec<Vec3>::Read(v, out, *this);
            if (!e.empty()) return At(go) + "field '" + key + "': " + e;
            // With two numbers the depth is left alone: [2, 3] becomes (2, 3, 1).
            if (std::string(key) == "scale" && v.size() == 2) out.z = 1;
            return {};
        };
        // The three are read before any is set, so a bad scale leaves the position untouched as
        // well.
        Vec3 p, r, s;
        if (auto e = vec("position", go->place().ownPosition(), p); !e.empty()) return e;
        if (auto e = vec("rotation", go->place().ownAngles(), r); !e.empty()) return e;
        if (auto e = vec("scale", go->place().ownScale(), s); !e.empty()) return e;
        go->place().setOwnPosition(p);
        // Set only when written; otherwise r merely holds the angles read back from the node.
        if (j.contains("rotation")) go->place().setOwnAngles(r);
        go->place().setOwnScale(s);
        return {};
    }

    // The depth is handed on unchanged, as it counts prefabs inside prefabs and not objects inside
    // objects.
    std::string Children(const json& j, Node* go, int depth) {
        if (!j.contains("children")) return {};
        if (!j["children"].is_array()) return At(go) + "\"children\" must be a list";
        for (auto& c : j["children"])
            if (auto e = Object(c, go, depth, nullptr); !e.empty()) return e;
        return {};
    }

    std::string Component(const json& c, Node* go) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return At(go) + "a component needs a \"type\"";
        std::string type = c["type"].get<std::string>();
        const TypeInfo* t = registry::Find(type);
        if (!t) {
            if (auto renamed = registry::RenamedMessage(type); !renamed.empty())
                return At(go) + "component type " + renamed;
            return At(go) + "unknown component type '" + type + "'";
        }
        if (!t->factory) return At(go) + "component type '" + type + "' cannot be created";
        sw::Component* comp = go->Add(*t);
        for (auto& [k, v] : c.items()) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (!v.is_boolean())
                    return At(go) + "component '" + type + "' field 'enabled': expected a boolean";
                if (auto* b = dynamic_cast<Behaviour*>(comp)) b->setEnabled(v.get<bool>());
                continue;
            }
            if (auto e = Field(go, comp, *t, k, v); !e.empty()) return e;
        }
        return {};
    }

    // Shared by a component's own fields and by overrides, which read the same field a second
    // time. field_ identifies it by component and field description, so two components of one type
    // are kept apart.
    std::string Field(Node* go, sw::Component* comp, const TypeInfo& t, const std::string& name,
                      const json& v) {
        const FieldInfo* f = t.FindField(name);
        std::string where = At(go) + "component '" + t.name + "' field '" + name + "': ";
        if (!f) {
            if (auto renamed = registry::RenamedMessage(name); !renamed.empty())
                return where + renamed;
            return where + "unknown field";
        }
        // A field read again (an override) replaces its value: references deferred by the
        // first read point into storage the new read may have freed, so they are dropped.
        field_ = {comp, f};
        if (auto it = byField_.find(field_); it != byField_.end()) {
            // Emptied, not erased: byField_ holds indexes into deferred_, and erasing an entry
            // would shift those after it.
            for (std::size_t i : it->second) deferred_[i].assign = nullptr;
            it->second.clear();
        }
        where_ = At(go) + "component '" + t.name + "' field '";
        fieldName_ = name;
        std::string e = f->Read(v, *comp, *this);
        field_ = {};
        if (!e.empty()) return where + e;
        return {};
    }

    // The parsed prefab file, read once per load.
    std::string LoadPrefab(const std::string& name, const json*& out, std::string& path) {
        auto found = assets::Find(AssetKind::Prefab, name);
        if (!found) return "missing asset: prefab '" + name + "'";
        path = *found;
        auto it = prefabs_.find(path);
        if (it == prefabs_.end()) {
            json pj;
            if (auto e = ReadJson(path, pj); !e.empty()) return path + ": " + e;
            // The caller keeps a pointer to this JSON while prefabs nested in it are loaded and
            // added. A std::map does not move its entries on insertion, so the pointer stays good;
            // a vector would break it.
            it = prefabs_.emplace(path, std::move(pj)).first;
            ++stats_.prefabFilesRead;
        }
        out = &it->second;
        return {};
    }

    // Places a prefab in two layers: its file is built in a new scope, then the placer's common
    // values, "set" overrides and extra children are applied in the placer's scope.
    std::string Prefab(const json& j, Node* parent, int depth, Node** out,
                       const std::string* rename) {
        if (!j["prefab"].is_string())
            return At(parent, SafeName(j)) + "\"prefab\" must be the name of a prefab";
        std::string name = j["prefab"].get<std::string>();
        static const char* keys[] = {"prefab",   "name",  "tag", "active",  "position",
                                     "rotation", "scale", "set", "children"};
        for (auto& [k, v] : j.items())
            if (std::find_if(std::begin(keys), std::end(keys),
                             [&k = k](const char* s) { return k == s; }) == std::end(keys))
                return At(parent, SafeName(j) == "?" ? name : SafeName(j)) + "unknown key '" + k +
                       "'";
        if (j.contains("name") && !j["name"].is_string())
            return At(parent, name) + "field 'name': expected a text";
        // The name comes from the first that gives one: the placer of the file this is the top
        // object of, this object's "name", the prefab file's "name", the prefab's own name.
        std::string instName = rename               ? *rename
                               : j.contains("name") ? j["name"].get<std::string>()
                                                    : std::string();
        std::string shown = instName.empty() ? name : instName;
        // The outermost prefab has depth 0, so eight levels (0 to 7) pass and a ninth is refused.
        // This is what stops a prefab that places itself.
        if (depth >= kMaxPrefabDepth)
            return At(parent, shown) + "prefabs nested more than " +
                   std::to_string(kMaxPrefabDepth) + " deep (a prefab that contains itself?)";
        if (++stats_.instances > kMaxInstances)
            return At(parent, shown) + "more than " + std::to_string(kMaxInstances) +
                   " prefab instances in one load";
        const json* pj = nullptr;
        std::string path;
        if (auto e = LoadPrefab(name, pj, path); !e.empty()) return At(parent, shown) + e;
        if (instName.empty()) instName = SafeName(*pj) == "?" ? name : SafeName(*pj);
        std::string instPath = (parent ? parent->path() + "/" : "") + instName;

        // The prefab's own values are read in a scope of their own, rooted at this instance.
        std::size_t outer = scope_;
        scopes_.push_back(
            {Prefix() + "prefab '" + name + "' at '" + instPath + "' (" + path + "): ", nullptr,
             outer});
        scope_ = scopes_.size() - 1;
        // Kept because prefabs nested in this one append scopes of their own. Scopes are never
        // removed, as deferred references and renames refer to them by index.
        std::size_t mine = scope_;
        Node* inst = nullptr;
        // Passing the name down makes it win over the one in the file, even when that file's top
        // object is itself a prefab instance.
        std::string e = Object(*pj, parent, depth + 1, &inst, &instName);
        // Setting the root only now is early enough, since paths are not looked up before
        // Resolve().
        scopes_[mine].root = inst;
        scope_ = outer;
        if (!e.empty()) return e;
        if (out) *out = inst;

        // What the placer writes (place, overrides, extra children) is read in its own scope.
        if (auto e2 = Common(j, inst); !e2.empty()) return e2;
        if (j.contains("set")) {
            if (!j["set"].is_object()) return At(inst) + "\"set\" must be an object";
            // Renames come last, so that the other overrides may name a child as the prefab does.
            std::vector<std::pair<Node*, std::string>> renames;
            for (auto& [key, v] : j["set"].items())
                if (auto e3 = Override(inst, key, v, renames); !e3.empty()) return e3;
            // The prefab (and the prefabs inside it) still know a renamed child by its old
            // name; the placer and the files around it by the new one.
            for (auto& [node, newName] : renames) {
                // The old name must be noted before setName() replaces it. It is tied to this
                // instance's scope, so the same prefab placed elsewhere is not affected.
                renamed_[node].push_back({mine, node->name()});
                node->setName(newName);
            }
        }
        return Children(j, inst, depth);
    }

    // "Child/Path:Type.field" inside a prefab instance.
    std::string Override(Node* inst, const std::string& key, const json& v,
                         std::vector<std::pair<Node*, std::string>>& renames) {
        // Splits at the first ':' and the last '.': "Tray/Coin:Shiny.size" gives "Tray/Coin",
        // "Shiny" and "size". With nothing before the colon, as in ":Shiny.size", the instance
        // itself is meant.
        auto colon = key.find(':');
        auto dot = key.rfind('.');
        if (colon == std::string::npos || dot == std::string::npos || dot < colon)
            return At(inst) + "override '" + key + "' must look like \"Child/Path:Type.field\"";
        std::string rel = key.substr(0, colon), type = key.substr(colon + 1, dot - colon - 1),
                    field = key.substr(dot + 1);
        // Find() goes by present names. A child renamed by a prefab further in already has its new
        // name here, while the renames of this "set" are still to come.
        Node* target = rel.empty() ? inst : inst->Find(rel);
        if (!target)
            return At(inst) + "override '" + key + "': no object '" + rel + "' in the prefab";
        if (type == "Node") {
            if (field == "active" && v.is_boolean()) {
                target->SetOn(v.get<bool>());
                return {};
            }
            // The instance's own name is not set this way but by the placer's "name" key. A '/' is
            // refused because it separates the names in a path.
            if (field == "name" && !rel.empty()) {
                const std::string n = v.is_string() ? v.get<std::string>() : std::string();
                if (n.empty() || n.find('/') != std::string::npos)
                    return At(target) + "override '" + key + "': a name is a text without '/'";
                renames.emplace_back(target, n);
                return {};
            }
            return At(target) + "override '" + key +
                   "': only \"active\" and a child's \"name\" can be set on Node";
        }
        // The first component of that type takes the override when the object has several.
        for (auto& c : target->components()) {
            const TypeInfo* t = c->typeInfo();
            if (t && t->name == type) {
                if (field == "enabled") {
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && v.is_boolean()) {
                        b->setEnabled(v.get<bool>());
                        return {};
                    }
                }
                // Also reached by an "enabled" that is not a boolean or not on a Behaviour; it is
                // then treated as an ordinary field name.
                return Field(target, c.get(), *t, field, v);
            }
        }
        if (auto renamed = registry::RenamedMessage(type); !renamed.empty())
            return At(target) + "override '" + key + "': " + renamed;
        return At(target) + "override '" + key + "': the object has no component '" + type + "'";
    }

    // "/A/B" from the scene root; otherwise from the scope's root ("." is the root itself), or
    // from the scene root in the scene file.
    Node* Lookup(std::size_t scope, const std::string& path) const {
        const Scope& s = scopes_[scope];
        if (!path.empty() && path[0] == '/') return FromSceneRoot(path.substr(1));
        if (!s.root) return FromSceneRoot(path);
        if (path == ".") return s.root;
        if (path.empty()) return nullptr;
        // Walks down by hand instead of using Find(), because each child must be compared by the
        // name this scope knows. "A/B" looks for "A" below the root, then "B" below that. The
        // first matching child is followed and its namesakes are not tried.
        Node* cur = s.root;
        std::size_t start = 0;
        while (cur) {
            auto slash = path.find('/', start);
            std::string_view part(path.data() + start,
                                  (slash == std::string::npos ? path.size() : slash) - start);
            Node* next = nullptr;
            for (Node* c : cur->children())
                if (!c->destroyPending() && NameIn(c, scope) == part) {
                    next = c;
                    break;
                }
            cur = next;
            // Must come before the step below: npos + 1 wraps to 0 and the path would be read from
            // its start again.
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return cur;
    }

    // The name a file reading in `scope` knows the node by: the name it had before the first
    // rename made by a placer around that scope.
    const std::string& NameIn(const Node* n, std::size_t scope) const {
        auto it = renamed_.find(n);
        if (it != renamed_.end())
            for (auto& [inst, old] : it->second)
                for (std::size_t s = scope; s != kNoScope; s = scopes_[s].outer)
                    if (s == inst) return old;
        return n->name();
    }

    // In a running scene the roots are the scene's own, otherwise those made by this load. Several
    // roots may share a name: the search goes on to the next when the rest of the path is not
    // found below one.
    Node* FromSceneRoot(const std::string& path) const {
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        const SceneInfo* scene = live_ ? World::Get().Scene(handle_) : nullptr;
        for (auto* r : scene ? scene->roots : roots_) {
            if (r->destroyPending()) continue;
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (auto* g = r->Find(path.substr(slash + 1))) return g;
        }
        return nullptr;
    }

    int handle_;
    bool live_;
    std::deque<Scope> scopes_;
    std::size_t scope_ = 0;
    std::string where_;  // up to the field's name, which fieldName_ holds
    std::string fieldName_;
    // Children renamed by an instance's "set": per node, the instance's scope and the old name.
    std::unordered_map<const Node*, std::vector<std::pair<std::size_t, std::string>>> renamed_;
    // The component and field being read; null between fields.
    std::pair<const void*, const void*> field_{};
    std::map<std::pair<const void*, const void*>, std::vector<std::size_t>> byField_;
    std::vector<Deferred> deferred_;
    std::map<std::string, json> prefabs_;
    std::vector<Node*> made_;
    std::vector<Node*> roots_;
    BuildStats stats_;
};

// Takes a partly built tree down without a trace: nothing of it has run yet.
void TakeDown(const std::vector<Node*>& made) {
    // Only the topmost new nodes are handed over. A node made by this load whose parent was there
    // before, as with a prefab created under an existing object, counts as topmost too.
    std::unordered_set<const Node*> ours(made.begin(), made.end());
    std::vector<Node*> tops;
    for (auto* g : made)
        if (!g->parent() || !ours.count(g->parent())) tops.push_back(g);
    World::Get().Discard(tops);
}

}  // namespace

// Fills roots only on success. The stats are written on failure as well, once building has begun,
// but not when the file cannot be read or has the wrong shape.
std::string Build(const std::string& path, int handle, std::vector<Node*>& roots, bool placeholders,
                  BuildStats* stats) {
    json j;
    if (auto e = ReadJson(path, j); !e.empty()) return path + ": " + e;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        return path + ": a scene file is {\"objects\": [...]}";
    for (auto& [k, v] : j.items())
        if (k != "objects") return path + ": unknown key '" + k + "'";
    Builder b(path + ": ", handle);
    b.placeholdersForMissingAssets = placeholders;
    std::string err;
    // An exception from the JSON library or a codec becomes an ordinary error text, so the
    // teardown below still runs.
    try {
        for (auto& o : j["objects"]) {
            err = b.Object(o, nullptr, 0, nullptr);
            if (!err.empty()) break;
        }
        if (err.empty()) err = b.Resolve();
    } catch (const std::exception& e) {
        err = b.prefix() + e.what();
    }
    if (stats) *stats = b.stats();
    if (!err.empty()) {
        TakeDown(b.made());
        return err;
    }
    roots = b.roots();
    return {};
}

}  // namespace sw::scenefile

namespace sw::prefabs {

bool Exists(const std::string& name) {
    return assets::Find(AssetKind::Prefab, name).has_value();
}

// Wraps the name in a small {"prefab": NAME} object and builds it as a scene would, so the same
// checks, limits and scopes apply. The new object joins the parent's scene, or the active one
// without a parent.
Node* Create(const std::string& name, Node* parent, std::string* error) {
    auto& w = World::Get();
    int handle = parent ? parent->scene() : w.activeScene();
    scenefile::Builder b("", handle, true);
    nlohmann::json j = nlohmann::json::object();
    j["prefab"] = name;
    Node* made = nullptr;
    std::string err;
    try {
        err = b.Object(j, parent, 0, &made);
        if (err.empty()) err = b.Resolve();
    } catch (const std::exception& e) {
        err = "prefab '" + name + "': " + e.what();
    }
    if (!err.empty()) {
        scenefile::TakeDown(b.made());
        LogError("Prefab", "Create", err);
        if (error) *error = err;
        return nullptr;
    }
    // Placed only after Resolve() succeeded, so the hooks find the references already assigned and
    // never run for an object that failed to build.
    w.Place(made);
    return made;
}

}  // namespace sw::prefabs
