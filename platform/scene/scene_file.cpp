#include "platform/scene/scene_file.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

namespace sw::scenefile {

using nlohmann::json;

std::string ParseJson(const std::string& text, json& out) {
    if (text.size() > kMaxFileBytes)
        return "file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    int depth = 0, line = 1;
    bool inString = false, escape = false;
    for (char ch : text) {
        if (ch == '\n') ++line;
        if (inString) {
            if (escape)
                escape = false;
            else if (ch == '\\')
                escape = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"')
            inString = true;
        else if (ch == '[' || ch == '{') {
            if (++depth > kMaxDepth)
                return "nesting deeper than " + std::to_string(kMaxDepth) + " levels (line " +
                       std::to_string(line) + ")";
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    return {};
}

std::string ReadJson(const std::string& path, json& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "cannot open the file";
    f.seekg(0, std::ios::end);
    auto size = static_cast<std::size_t>(f.tellg());
    if (size > kMaxFileBytes)
        return "file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    f.seekg(0);
    std::string text(size, '\0');
    f.read(text.data(), static_cast<std::streamsize>(size));
    return ParseJson(text, out);
}

namespace {

struct Deferred {
    std::string where;  // object/component/field, for the message
    std::string path;
    std::function<std::string(Node*)> assign;
};

class Builder : public LoadContext {
  public:
    Builder(std::string file, int handle) : file_(std::move(file)), handle_(handle) {}

    void DeferObject(const std::string& path, std::function<std::string(Node*)> assign) override {
        deferred_.push_back({where_, path, std::move(assign)});
    }

    std::string Object(const json& j, Node* parent, std::vector<Node*>* roots, int prefabDepth) {
        if (!j.is_object()) return At(parent, "") + "an object must be a JSON object";
        if (j.contains("prefab")) return Prefab(j, parent, roots, prefabDepth);
        static const char* keys[] = {"name",     "tag",   "active",     "position",
                                     "rotation", "scale", "components", "children"};
        for (auto& [k, v] : j.items())
            if (std::find_if(std::begin(keys), std::end(keys),
                             [&](const char* s) { return k == s; }) == std::end(keys))
                return At(parent, j.value("name", "?")) + "unknown key '" + k + "'";
        if (!j.contains("name") || !j["name"].is_string())
            return At(parent, "?") + "every object needs a \"name\"";
        Node* go = World::Get().NewObject(j["name"].get<std::string>(), handle_, parent);
        if (!parent && roots) roots->push_back(go);
        made_.push_back(go);
        if (auto e = Common(j, go); !e.empty()) return e;
        if (j.contains("components")) {
            if (!j["components"].is_array()) return At(go) + "\"components\" must be a list";
            for (auto& c : j["components"])
                if (auto e = Component(c, go); !e.empty()) return e;
        }
        return Children(j, go, prefabDepth);
    }

    std::string Resolve(const std::vector<Node*>& roots) {
        for (auto& d : deferred_) {
            Node* target = Lookup(roots, d.path);
            std::string e = d.assign(target);
            if (!e.empty()) return file_ + ": " + d.where + e;
        }
        return {};
    }

    const std::vector<Node*>& made() const { return made_; }

  private:
    std::string At(Node* go) { return file_ + ": object '" + go->path() + "': "; }
    std::string At(Node* parent, const std::string& name) {
        return file_ + ": object '" + (parent ? parent->path() + "/" : "") + name + "': ";
    }

    std::string Common(const json& j, Node* go) {
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return At(go) + "field 'tag': expected a text";
            go->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return At(go) + "field 'active': expected a boolean";
            go->SetActive(j["active"].get<bool>());
        }
        auto vec = [&](const char* key, Vec3 def, Vec3& out) -> std::string {
            if (!j.contains(key)) {
                out = def;
                return {};
            }
            const json& v = j[key];
            if (v.is_number() && std::string(key) == "scale") {
                float s = v.get<float>();
                out = {s, s, s};
                return {};
            }
            std::string e = FieldCodec<Vec3>::Read(v, out, *this);
            if (!e.empty()) return At(go) + "field '" + key + "': " + e;
            if (std::string(key) == "scale" && v.size() == 2) out.z = 1;
            return {};
        };
        Vec3 p, r, s;
        if (auto e = vec("position", go->transform().localPosition(), p); !e.empty()) return e;
        if (auto e = vec("rotation", go->transform().localEulerAngles(), r); !e.empty()) return e;
        if (auto e = vec("scale", go->transform().localScale(), s); !e.empty()) return e;
        go->transform().setLocalPosition(p);
        if (j.contains("rotation")) go->transform().setLocalEulerAngles(r);
        go->transform().setLocalScale(s);
        return {};
    }

    std::string Children(const json& j, Node* go, int prefabDepth) {
        if (!j.contains("children")) return {};
        if (!j["children"].is_array()) return At(go) + "\"children\" must be a list";
        for (auto& c : j["children"])
            if (auto e = Object(c, go, nullptr, prefabDepth); !e.empty()) return e;
        return {};
    }

    std::string Component(const json& c, Node* go) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return At(go) + "a component needs a \"type\"";
        std::string type = c["type"].get<std::string>();
        const TypeInfo* t = registry::Find(type);
        if (!t) return At(go) + "unknown component type '" + type + "'";
        if (!t->factory) return At(go) + "component type '" + type + "' cannot be created";
        sw::Component* comp = go->AddComponent(*t);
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

    std::string Field(Node* go, sw::Component* comp, const TypeInfo& t, const std::string& name,
                      const json& v) {
        const FieldInfo* f = t.FindField(name);
        std::string where =
            "object '" + go->path() + "': component '" + t.name + "' field '" + name + "': ";
        if (!f) return file_ + ": " + where + "unknown field";
        where_ = where;
        std::string e = f->read(v, *comp, *this);
        if (!e.empty()) return file_ + ": " + where + e;
        return {};
    }

    std::string Prefab(const json& j, Node* parent, std::vector<Node*>* roots, int depth) {
        std::string name = j["prefab"].is_string() ? j["prefab"].get<std::string>() : "";
        if (depth > 8)
            return At(parent, name) +
                   "prefabs nested more than 8 deep (a prefab that contains itself?)";
        static const char* keys[] = {"prefab",   "name",  "tag", "active",  "position",
                                     "rotation", "scale", "set", "children"};
        for (auto& [k, v] : j.items())
            if (std::find_if(std::begin(keys), std::end(keys),
                             [&](const char* s) { return k == s; }) == std::end(keys))
                return At(parent, j.value("name", name)) + "unknown key '" + k + "'";
        auto path = assets::Find(AssetKind::Prefab, name);
        if (!path)
            return At(parent, j.value("name", name)) + "missing asset: prefab '" + name + "'";
        json pj;
        if (auto e = ReadJson(*path, pj); !e.empty()) return *path + ": " + e;
        std::string savedFile = file_;
        file_ = *path;
        std::vector<Node*> tmpRoots;
        std::string e = Object(pj, parent, roots ? &tmpRoots : nullptr, depth + 1);
        file_ = savedFile;
        if (!e.empty()) return e;
        Node* inst = parent ? parent->children().back() : tmpRoots.back();
        if (roots) roots->push_back(inst);
        if (j.contains("name")) {
            if (!j["name"].is_string()) return At(inst) + "field 'name': expected a text";
            inst->setName(j["name"].get<std::string>());
        }
        if (auto e2 = Common(j, inst); !e2.empty()) return e2;
        if (j.contains("set")) {
            if (!j["set"].is_object()) return At(inst) + "\"set\" must be an object";
            for (auto& [key, v] : j["set"].items())
                if (auto e3 = Override(inst, key, v); !e3.empty()) return e3;
        }
        return Children(j, inst, depth);
    }

    // "Child/Path:Type.field" inside a prefab instance.
    std::string Override(Node* inst, const std::string& key, const json& v) {
        auto colon = key.find(':');
        auto dot = key.rfind('.');
        if (colon == std::string::npos || dot == std::string::npos || dot < colon)
            return At(inst) + "override '" + key + "' must look like \"Child/Path:Type.field\"";
        std::string rel = key.substr(0, colon), type = key.substr(colon + 1, dot - colon - 1),
                    field = key.substr(dot + 1);
        Node* target = rel.empty() ? inst : inst->Find(rel);
        if (!target)
            return At(inst) + "override '" + key + "': no object '" + rel + "' in the prefab";
        if (type == "Node") {
            if (field == "active" && v.is_boolean()) {
                target->SetActive(v.get<bool>());
                return {};
            }
            return At(target) + "override '" + key + "': only \"active\" can be set on Node";
        }
        for (auto& c : target->components()) {
            const TypeInfo* t = c->typeInfo();
            if (t && t->name == type) {
                if (field == "enabled") {
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && v.is_boolean()) {
                        b->setEnabled(v.get<bool>());
                        return {};
                    }
                }
                return Field(target, c.get(), *t, field, v);
            }
        }
        return At(target) + "override '" + key + "': the object has no component '" + type + "'";
    }

    static Node* Lookup(const std::vector<Node*>& roots, const std::string& path) {
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto* r : roots) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (auto* g = r->Find(path.substr(slash + 1))) return g;
        }
        return nullptr;
    }

    std::string file_;
    int handle_;
    std::string where_;
    std::vector<Deferred> deferred_;
    std::vector<Node*> made_;
};

}  // namespace

std::string Build(const std::string& path, int handle, std::vector<Node*>& roots) {
    json j;
    if (auto e = ReadJson(path, j); !e.empty()) return path + ": " + e;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        return path + ": a scene file is {\"objects\": [...]}";
    for (auto& [k, v] : j.items())
        if (k != "objects") return path + ": unknown key '" + k + "'";
    Builder b(path, handle);
    std::vector<Node*> made;
    std::string err;
    for (auto& o : j["objects"]) {
        err = b.Object(o, nullptr, &made, 0);
        if (!err.empty()) break;
    }
    if (err.empty()) err = b.Resolve(made);
    if (!err.empty()) {
        // Nothing has run yet; take the partial tree down without a trace.
        for (auto* r : made) World::Get().Destroy(r);
        for (auto* g : b.made())
            if (!g->parent()) World::Get().Destroy(g);
        World::Get().FlushDestroys();
        return err;
    }
    roots = made;
    return {};
}

}  // namespace sw::scenefile
