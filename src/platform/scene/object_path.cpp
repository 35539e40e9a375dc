/*
 * Finds scene objects by textual paths. An absolute path is split, its first part is matched
 * against root names, and the rest is walked step by step from that root. The two descents follow
 * the same step rules and differ in input: one takes parts already split, the other reads the text
 * in place without building strings.
 */
#include "platform/scene/object_path.h"

#include <charconv>

#include "platform/scene/scene.h"

namespace bh {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are dropped, so "/A//B/" gives A and B, and "/" gives an empty list.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

static bool ParseIndex(std::string_view part, int* index) {
    // "[12]" gives 12. "[]" and "[1x]" are refused, and the callers then treat them as names.
    if (part.size() < 3 || part.front() != '[' || part.back() != ']') return false;
    const char* begin = part.data() + 1;
    const char* end = part.data() + part.size() - 1;
    auto [ptr, ec] = std::from_chars(begin, end, *index);
    return ec == std::errc() && ptr == end;
}

SceneObject* DescendPath(SceneObject* from, const std::vector<std::string>& parts,
                         std::size_t first) {
    SceneObject* at = from;
    // Stops as soon as a step yields null, so ".." above an object without a parent ends the walk
    // with nullptr.
    for (std::size_t i = first; at && i < parts.size(); ++i) {
        int index = 0;
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            at = at->Parent();
        } else if (ParseIndex(parts[i], &index)) {
            at = at->Child(index);
        } else {
            at = at->FindChild(parts[i]);
        }
    }
    return at;
}

static SceneObject* ChildNamed(const SceneObject* parent, std::string_view name) {
    for (const auto& child : parent->Children())
        if (child->name == name) return child.get();
    return nullptr;
}

// Any change to the step rules must be made in both descents, or the same path could lead to
// different objects.
SceneObject* DescendPath(SceneObject* from, std::string_view path) {
    SceneObject* at = from;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        int index = 0;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->Parent();
        } else if (ParseIndex(part, &index)) {
            at = at->Child(index);
        } else {
            at = ChildNamed(at, part);
        }
    }
    return at;
}

SceneObject* FindAbsolute(const std::string& path, const std::vector<Scene*>& scenes) {
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (auto& root : scene->Roots()) {
            if (root->name != parts[0]) continue;
            // Roots may share a name: if the first A has no child B, "/A/B" is still tried on the
            // next A.
            if (SceneObject* found = DescendPath(root.get(), parts, 1)) return found;
        }
    }
    return nullptr;
}

}  // namespace bh
