/*
 * Turns the parsed JSON of a scene or prefab into detached SceneObject trees. BuildObject recurses
 * through AddChildren and hands a value with a "prefab" key to BuildInstance; on both routes
 * AddComponents queues component entries in pending_ instead of reading their fields. Once the
 * trees stand, ReadPendingFields loads the queue in order, with FindInFile resolving references
 * from roots_. reader_ carries the object path, field and detail that errors report, so methods
 * set it again after calls that move it. The code counts on Fail, and on a failed Expect, not to
 * return. roots_ is not cleared after a build, so a builder serves one document.
 */
#include "engine/core/ContentBuilder.h"

#include "engine/core/Assets.h"
#include "engine/core/Cloner.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {
// An empty parent gives the bare name, so paths have no leading slash: "" and "Body" give "Body",
// then "Hand" gives "Body/Hand".
std::string Join(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// "prefabs/enemy" gives "enemy"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An object's own keys for its transform, beside "name" and "components", and the Transform fields
// they set.
constexpr std::pair<const char*, const char*> kTransformKeys[] = {
    {"position", "Position"}, {"rotation", "Rotation"}, {"scale", "Scale"}};

// Levels of objects from `object` down, itself included.
int HeightOf(const SceneObject& object) {
    // A childless object keeps 0 here and so has height 1; a parent is one more than its tallest
    // child.
    int below = 0;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        below = std::max(below, HeightOf(object.Child(i)));
    return below + 1;
}

// Counts one level of nesting for as long as a BuildObject call lasts. The destructor takes the
// level back on every way out, exceptions included, and copying is deleted because a copy would
// take it back twice.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

// A key as one JSON pointer token: '~' and '/' escaped.
std::string PointerToken(const std::string& key) {
    // Escapes in a single pass, so the '~' of an inserted "~1" is not escaped again: "Body/Hand"
    // becomes "Body~1Hand".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The shared start of two messages; each caller appends what the nesting came through, "children"
// or a prefab.
const std::string kTooDeep =
    "objects are nested more than " + std::to_string(ContentBuilder::kMaxObjectDepth) + " deep";
} // namespace

// Content names the transform like any component: {"type": "Transform"} and "Path#Transform".
ENGINE_COMPONENT(Transform);

// reader_ is made from file_, since `file` has been moved from by then. That works because the
// class declares file_ before reader_, and members are initialized in declaration order.
ContentBuilder::ContentBuilder(World& world, std::string file)
    : world_(world), file_(std::move(file)), reader_(file_, &world) {}

std::vector<std::unique_ptr<SceneObject>> ContentBuilder::BuildScene(const json& document,
                                                                     std::string& sceneName) {
    reader_.SetObjectPath("");
    reader_.Expect(document.is_object(), document, "a scene {\"name\", \"objects\"}");
    // Tested before "objects", so that an asset file gets the more exact message rather than being
    // told that "objects" is missing.
    if (document.contains("type"))
        reader_.Fail("the file is an asset, not a scene");
    if (!document.contains("objects"))
        reader_.Fail("the file is not a scene: a scene is {\"name\": ..., \"objects\": [...]}");
    CheckKeys(document, {"name", "objects"});
    // The fallback, replaced below when the document has a "name": a file_ of "scenes/main" gives
    // "main".
    sceneName = LastSegment(file_);
    if (auto it = document.find("name"); it != document.end()) {
        auto scope = reader_.EnterField("name");
        reader_.Expect(it->is_string(), *it, "a string");
        sceneName = it->get<std::string>();
    }
    const json& objects = document["objects"];
    {
        auto scope = reader_.EnterField("objects");
        reader_.Expect(objects.is_array(), objects, "a list of objects");
    }
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (size_t i = 0; i < objects.size(); ++i) {
        {
            // Building the previous root left the reader at some path inside that root, so it is
            // reset before an error can name this list index.
            reader_.SetObjectPath("");
            auto scope = reader_.EnterField("objects");
            auto index = reader_.EnterIndex(i);
            reader_.Expect(objects[i].is_object(), objects[i], "an object");
        }
        // The third object gets the entry "/objects/2", the JSON pointer its origin keeps.
        roots.push_back(BuildObject(objects[i], "", "/objects/" + std::to_string(i), {}));
        // The raw pointer stays good when `roots` grows, as the vector moves the unique_ptrs and
        // not the objects they own.
        roots_.push_back(roots.back().get());
    }
    // Waits until all roots exist, so a field in the first object can refer to the last one.
    ReadPendingFields();
    return roots;
}

std::unique_ptr<SceneObject> ContentBuilder::BuildPrefab(const json& document,
                                                         const std::function<void(SceneObject&)>& onRoot) {
    // Makes FindInFile start its paths at the root's children instead of at the root's name.
    isPrefab_ = true;
    reader_.SetObjectPath("");
    reader_.Expect(document.is_object(), document, "a prefab object");
    // The entry "" is the JSON pointer to the whole document. The callback records the root for
    // FindInFile and passes it on to the caller; for a plain object this happens before its
    // components and children are made, for a prefab instance once BuildInstance has finished.
    std::unique_ptr<SceneObject> root = BuildObject(document, "", "", [&](SceneObject& made) {
        roots_.push_back(&made);
        if (onRoot)
            onRoot(made);
    });
    ReadPendingFields();
    return root;
}

// A missing name is no error and gives the fallback, while a name that is not a string fails.
// BuildInstance passes "" to learn whether a name was given at all.
std::string ContentBuilder::NameOf(const json& value, const std::string& fallback) {
    auto it = value.find("name");
    if (it == value.end())
        return fallback;
    auto scope = reader_.EnterField("name");
    reader_.Expect(it->is_string(), *it, "a string");
    return it->get<std::string>();
}

// Fails at the first key outside the allowed list, so a misspelt key is reported instead of being
// ignored. The message lists the allowed keys, as in "name, objects".
void ContentBuilder::CheckKeys(const json& value, std::initializer_list<const char*> allowed) {
    for (const auto& [key, item] : value.items()) {
        bool known = false;
        for (const char* a : allowed)
            known |= key == a;
        if (known)
            continue;
        std::string list;
        for (const char* a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        auto scope = reader_.EnterField(key);
        reader_.Fail("unknown key (keys: " + list + ")");
    }
}

std::unique_ptr<SceneObject> ContentBuilder::BuildObject(const json& value, const std::string& parentPath,
                                                         const std::string& entry,
                                                         const std::function<void(SceneObject&)>& onMade) {
    // Drops the detail that belonged to whatever was read before, so it does not show up in this
    // object's errors.
    reader_.SetDetail("");
    // Entered before the prefab branch, so an instance counts as a level just like a plain object.
    DepthScope depth(depth_);
    if (value.contains("prefab")) {
        std::unique_ptr<SceneObject> instance = BuildInstance(value, parentPath, entry);
        if (onMade)
            onMade(*instance);
        return instance;
    }
    // The object's own path needs its name, so an error in reading the name is reported against
    // the parent.
    reader_.SetObjectPath(parentPath);
    const std::string name = NameOf(value, "Object");
    const std::string path = Join(parentPath, name);
    reader_.SetObjectPath(path);
    // Checked after the path is set, so the error names the object that went too deep. Depth 200
    // still passes and 201 fails, which also bounds this recursion.
    if (depth_ > kMaxObjectDepth)
        reader_.Fail(kTooDeep + " through \"children\"");
    CheckKeys(value,
              {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"});
    auto object = std::make_unique<SceneObject>(name);
    // The last two values mark an object written directly in this file: no path inside an
    // instance, and not from a prefab.
    object->SetOrigin(std::make_shared<const ContentOrigin>(ContentOrigin{file_, entry, "", false}));
    if (onMade)
        onMade(*object);
    ApplyObjectKeys(*object, value);
    if (auto it = value.find("components"); it != value.end())
        AddComponents(*object, *it, path);
    if (auto it = value.find("children"); it != value.end())
        AddChildren(*object, *it, path, entry);
    return object;
}

// Clones the nested prefab and lays the instance's own keys over the clone: object keys first,
// then overrides, components and children.
std::unique_ptr<SceneObject> ContentBuilder::BuildInstance(const json& value, const std::string& parentPath,
                                                           const std::string& entry) {
    reader_.SetObjectPath(parentPath);
    const json& prefabValue = value["prefab"];
    {
        auto scope = reader_.EnterField("prefab");
        reader_.Expect(prefabValue.is_string(), prefabValue, "a prefab path");
    }
    const std::string prefabPath = prefabValue.get<std::string>();
    const std::string givenName = NameOf(value, "");
    // A provisional path for errors while the prefab is being fetched. Without a given name it
    // uses the end of the prefab path, since the prefab's own name is not known yet.
    reader_.SetObjectPath(Join(parentPath, givenName.empty() ? LastSegment(prefabPath) : givenName));
    const SceneObject* prefab = nullptr;
    {
        auto scope = reader_.EnterField("prefab");
        prefab = &Assets::Of(world_).PrefabToNest(prefabPath, reader_);
    }
    const std::string path = Join(parentPath, givenName.empty() ? prefab->Name() : givenName);
    // Both depth_ and HeightOf count the instance's root, hence the -1. At depth 199 a prefab of
    // height 2 reaches 200 and passes; height 3 reaches 201 and fails. Checking here refuses the
    // tree before it is cloned.
    if (depth_ - 1 + HeightOf(*prefab) > kMaxObjectDepth) {
        reader_.SetObjectPath(path);
        auto scope = reader_.EnterField("prefab");
        reader_.Fail(kTooDeep + " with the objects of the prefab '" + prefabPath + "'");
    }
    // The clone still has the origins of the prefab's file, so it is stamped at once with this
    // file's entry. Stamping must come before AddChildren, whose objects get origins of their own
    // that StampInstance would overwrite.
    std::unique_ptr<SceneObject> instance = Cloner::CloneDetached(*prefab);
    StampInstance(*instance, entry, "");
    reader_.SetObjectPath(path);
    CheckKeys(value, {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale",
                      "overrides", "components", "children"});
    ApplyObjectKeys(*instance, value);
    // Applied before the instance's own "components" and "children" are added, so override paths
    // are matched without those additions in the tree.
    if (auto it = value.find("overrides"); it != value.end())
        ApplyOverrides(*instance, *it, path, prefabPath, entry);
    if (auto it = value.find("components"); it != value.end())
        AddComponents(*instance, *it, path);
    if (auto it = value.find("children"); it != value.end())
        AddChildren(*instance, *it, path, entry);
    return instance;
}

// Gives the whole tree the same entry and tells its objects apart by `inside`: "" for the root,
// then "Body", then "Body/Hand". Names, not indexes, make up the path, so siblings with one name
// share it.
void ContentBuilder::StampInstance(SceneObject& object, const std::string& entry, const std::string& inside) {
    object.SetOrigin(std::make_shared<const ContentOrigin>(ContentOrigin{file_, entry, inside, true}));
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = object.Child(i);
        StampInstance(child, entry, inside.empty() ? child.Name() : inside + "/" + child.Name());
    }
}

// A key that is absent leaves the object's value alone, so an instance or override target keeps
// what its prefab gave it.
void ContentBuilder::ApplyObjectKeys(SceneObject& object, const json& value) {
    if (auto it = value.find("name"); it != value.end()) {
        auto scope = reader_.EnterField("name");
        reader_.Expect(it->is_string(), *it, "a string");
        object.SetName(it->get<std::string>());
    }
    if (auto it = value.find("tag"); it != value.end()) {
        auto scope = reader_.EnterField("tag");
        reader_.Expect(it->is_string(), *it, "a string");
        object.SetTag(it->get<std::string>());
    }
    if (auto it = value.find("layer"); it != value.end()) {
        auto scope = reader_.EnterField("layer");
        if (it->is_string()) {
            // The lookup's own error knows nothing of this file, so it is turned into a content
            // error at the "layer" field.
            try {
                object.SetLayer(Settings::Of(world_).IndexOf(it->get<std::string>()));
            } catch (const MissingKeyError&) {
                reader_.Fail("unknown layer '" + it->get<std::string>() +
                             "' (layers are named in settings.json)");
            }
        } else {
            reader_.Expect(it->is_number_integer(), *it, "a layer name or number");
            // Read as 64 bits and narrowed after the range check, so a number too large for an int
            // cannot wrap round to a valid layer.
            const int64_t layer = it->get<int64_t>();
            if (layer < 0 || layer >= Settings::kLayerCount)
                reader_.Fail("a layer number is 0 to 31");
            object.SetLayer(static_cast<int>(layer));
        }
    }
    if (auto it = value.find("active"); it != value.end()) {
        auto scope = reader_.EnterField("active");
        reader_.Expect(it->is_boolean(), *it, "true or false");
        object.SetActive(it->get<bool>()); // detached: only the flag
    }
    const Fields transform = FieldsOf(object.GetTransform());
    // These fields load at once, not through pending_. A {"type": "Transform"} entry on the same
    // object is read later, so it wins where both set a field. The names in kTransformKeys must
    // match Transform's reflected fields, as the result of Find is used without a null check.
    for (const auto& [key, field] : kTransformKeys)
        if (auto it = value.find(key); it != value.end()) {
            // Errors name the key as the object writes it.
            const Field& f = *transform.Find(field);
            auto scope = reader_.EnterField(key);
            f.ops->load(f.address, *it, reader_);
        }
}

// Makes the components of one list in list order and queues their entries. ContentPatch relies on
// that order to match a component to its entry.
void ContentBuilder::AddComponents(SceneObject& object, const json& list, const std::string& path) {
    reader_.SetObjectPath(path);
    reader_.SetDetail("");
    {
        auto scope = reader_.EnterField("components");
        reader_.Expect(list.is_array(), list, "a list of components");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        auto scope = reader_.EnterField("components");
        auto index = reader_.EnterIndex(i);
        reader_.Expect(entry.is_object(), entry, "a component {\"type\": ...}");
        const TypeInfo* info = nullptr;
        {
            auto typeScope = reader_.EnterField("type");
            auto it = entry.find("type");
            if (it == entry.end())
                reader_.Fail("a component needs a \"type\"");
            reader_.Expect(it->is_string(), *it, "a component type name");
            const std::string typeName = it->get<std::string>();
            info = TypeRegistry::Find(typeName);
            if (!info)
                reader_.Fail("unknown type '" + typeName + "'");
            // A type can be registered and still not fit here: it may be of another kind, or have
            // no function to create it.
            if (info->kind != TypeKind::Component || !info->create)
                reader_.Fail("'" + typeName + "' is not a component type");
        }
        Component* component = nullptr;
        // The object already has its transform, so this entry sets fields on that one instead of
        // adding a second.
        if (info->type == typeid(Transform)) {
            component = &object.GetTransform();
        } else {
            // A refusal by the object is reported again through the reader, which adds the place
            // in the file.
            try {
                component = &object.AddComponent(*info);
            } catch (const EngineError& e) {
                auto typeScope = reader_.EnterField("type");
                reader_.Fail(e.what());
            }
        }
        if (auto it = entry.find("enabled"); it != entry.end()) {
            auto enabledScope = reader_.EnterField("enabled");
            reader_.Expect(it->is_boolean(), *it, "true or false");
            component->SetEnabled(it->get<bool>());
        }
        // Keeps a pointer into the JSON, so the document must stay alive and unchanged until
        // ReadPendingFields has run; both build methods run it before they return.
        pending_.push_back(PendingFields{component, &entry, path, false});
    }
}

void ContentBuilder::AddChildren(SceneObject& object, const json& list, const std::string& path,
                                 const std::string& entry) {
    reader_.SetObjectPath(path);
    {
        auto scope = reader_.EnterField("children");
        reader_.Expect(list.is_array(), list, "a list of objects");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        {
            // Building a child moves the reader to paths inside it, so the parent's path is
            // restored for each item.
            reader_.SetObjectPath(path);
            auto scope = reader_.EnterField("children");
            auto index = reader_.EnterIndex(i);
            reader_.Expect(list[i].is_object(), list[i], "an object");
        }
        // The child is built with all its descendants before it is attached. Under "/objects/0"
        // the third child gets the entry "/objects/0/children/2".
        Cloner::AppendChild(object, BuildObject(list[i], path, entry + "/children/" + std::to_string(i), {}));
    }
}

// Each key is a path inside the instance. With a "#Type" suffix its value sets fields of that
// component; without one it holds object keys for the object itself.
void ContentBuilder::ApplyOverrides(SceneObject& instance, const json& overrides, const std::string& path,
                                    const std::string& prefabPath, const std::string& entry) {
    auto scope = reader_.EnterField("overrides");
    reader_.Expect(overrides.is_object(), overrides, "an object of paths inside the prefab to values");
    for (const auto& [key, value] : overrides.items()) {
        auto keyScope = reader_.EnterKey(key);
        const auto [objectPath, componentType] = SplitTypeSuffix(key);
        // Both "" and "." stand for the instance's root, so "#T" and ".#T" reach the same
        // component.
        SceneObject* target = objectPath.empty() || objectPath == "." ? &instance : instance.Find(objectPath);
        if (!target)
            reader_.Fail("'" + objectPath + "' names no object inside the prefab '" + prefabPath + "'");
        reader_.Expect(value.is_object(), value, "an object of the values to override");
        if (componentType.empty()) {
            CheckKeys(value, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                              "children"});
            ApplyObjectKeys(*target, value);
            // As on the instance's root, components and children add to what the prefab gives the object.
            const std::string targetPath = target == &instance ? path : path + "/" + objectPath;
            if (auto it = value.find("components"); it != value.end())
                AddComponents(*target, *it, targetPath);
            // The key becomes one pointer token, so its slashes must be escaped: "Body/Hand" gives
            // ".../overrides/Body~1Hand/children/0". Unescaped, the pointer would look for "Hand"
            // within "Body".
            if (auto it = value.find("children"); it != value.end())
                AddChildren(*target, *it, targetPath, entry + "/overrides/" + PointerToken(key));
            // The two calls above may have moved the reader to the target, while errors in the
            // next override belong to the instance.
            reader_.SetObjectPath(path);
            continue;
        }
        Component* component = nullptr;
        // The first component with this type name is taken, so an override cannot reach a second
        // one of the same type on an object.
        for (const auto& c : target->Components())
            if (c->TypeName() == componentType) {
                component = c.get();
                break;
            }
        if (!component)
            reader_.Fail("'" + (objectPath.empty() ? std::string(".") : objectPath) +
                         "' inside the prefab '" + prefabPath + "' has no " + componentType + " component");
        if (auto it = value.find("enabled"); it != value.end()) {
            auto enabledScope = reader_.EnterField("enabled");
            reader_.Expect(it->is_boolean(), *it, "true or false");
            component->SetEnabled(it->get<bool>());
        }
        const std::string targetPath = target == &instance ? path : path + "/" + objectPath;
        pending_.push_back(PendingFields{component, &value, targetPath, true});
    }
}

// The second pass. Entries load in the order they were queued, so when two set the same field of a
// component the later one stands.
void ContentBuilder::ReadPendingFields() {
    reader_.SetObjectFinder([this](const std::string& path) { return FindInFile(path); });
    for (const PendingFields& p : pending_) {
        reader_.SetObjectPath(p.objectPath);
        reader_.SetDetail("in component " + p.component->TypeName());
        const Fields fields = FieldsOf(*p.component);
        // "enabled", and "type" outside overrides, were dealt with when the entry was queued and
        // are not fields, so Load is told to pass over them.
        if (p.isOverride)
            fields.Load(*p.value, reader_, {"enabled"});
        else
            fields.Load(*p.value, reader_, {"type", "enabled"});
        // Runs straight after this entry is loaded, while entries further down the queue are still
        // unread, so a check here cannot count on the fields of later components.
        p.component->Validate(reader_);
    }
    reader_.SetDetail("");
    // The queue points into the caller's document, so it is emptied before the build returns.
    pending_.clear();
}

// Every object the path fits is followed, not only the first of each name, so that a path two objects
// share is refused instead of silently naming whichever comes first.
SceneObject* ContentBuilder::FindInFile(const std::string& path) const {
    if (roots_.empty())
        return nullptr;
    std::vector<std::string> segments;
    // Splits at slashes and drops empty and "." pieces, so "./Body//Hand/" becomes "Body", "Hand".
    // With no slash left, min turns npos into the path's length, and start then passes the end and
    // stops the loop.
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        std::string segment = path.substr(start, slash - start);
        if (!segment.empty() && segment != ".")
            segments.push_back(std::move(segment));
        start = slash + 1;
    }
    std::vector<SceneObject*> matches;
    size_t first = 0;
    // In a prefab the path starts below the single root, and an empty path means that root. In a
    // scene the first segment must name a root, so an empty path finds nothing.
    if (isPrefab_) {
        matches.push_back(roots_.front());
    } else {
        if (segments.empty())
            return nullptr;
        for (SceneObject* root : roots_)
            if (root->Name() == segments.front())
                matches.push_back(root);
        first = 1;
    }
    // Goes down one level per segment, keeping all objects that still fit. Two roots named "Wall"
    // are no problem for "Wall/Door" as long as one of them has a "Door"; if both have one, two
    // matches remain and the reference fails.
    for (size_t i = first; i < segments.size() && !matches.empty(); ++i) {
        std::vector<SceneObject*> next;
        for (SceneObject* object : matches)
            for (size_t c = 0; c < object->ChildCount(); ++c)
                if (object->Child(c).Name() == segments[i])
                    next.push_back(&object->Child(c));
        matches = std::move(next);
    }
    if (matches.size() > 1)
        reader_.Fail("reference '" + path + "' is ambiguous: " + std::to_string(matches.size()) +
                     " objects of this file have that path; give them different names");
    return matches.empty() ? nullptr : matches.front();
}

} // namespace engine
