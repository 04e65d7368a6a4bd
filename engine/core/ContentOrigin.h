#pragma once

#include <string>

namespace engine {

// Where a content-built object is written: the file, the object's entry in that file's document (a
// JSON pointer, "" for a prefab file's root), and, for an object that came with a prefab instance,
// its path inside the instance ("" for the instance's root). An object inside a nested prefab names
// the outermost file's instance entry, so an edit to it is written as that instance's override.
// Clones keep their original's origin: a level built from a template names the template file.
struct ContentOrigin {
    std::string file;
    std::string entry;
    std::string inside;
    bool fromInstance = false; // `entry` is a prefab instance and `inside` a path in it

    bool operator==(const ContentOrigin&) const = default;
};

} // namespace engine
