#pragma once

#include "engine/core/Printable.h"

#include <stdexcept>
#include <string>

namespace engine {

// The platform's errors. Every one is a std::runtime_error so a handler that does not care about the
// kind can still catch and log it.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NotImplementedError : public EngineError {
public:
    explicit NotImplementedError(const std::string& what = "The operation is not implemented.")
        : EngineError(what) {}
};

class InvalidCastError : public EngineError {
public:
    explicit InvalidCastError(const std::string& what = "Specified cast is not valid.") : EngineError(what) {}
};

class MissingKeyError : public EngineError {
public:
    // Takes the bare key, not a sentence: "hp" gives "The given key 'hp' was not present."
    explicit MissingKeyError(const std::string& key) : EngineError("The given key '" + key + "' was not present.") {}
};

class IndexOutOfRangeError : public EngineError {
public:
    explicit IndexOutOfRangeError(const std::string& what = "Index was out of range.") : EngineError(what) {}
};

class InvalidReferenceError : public EngineError {
public:
    explicit InvalidReferenceError(const std::string& what = "The referenced object has been destroyed or was never set.")
        : EngineError(what) {}
};

// Bad content: the message names the file, the object path inside it and the field.
class ContentError : public EngineError {
public:
    // The base class is initialized before the members, so Format reads the three strings while
    // they are still whole; only then are they moved into the fields.
    ContentError(std::string file, std::string objectPath, std::string field, const std::string& problem)
        : EngineError(Format(file, objectPath, field, problem)), file_(std::move(file)),
          objectPath_(std::move(objectPath)), field_(std::move(field)) {}

    const std::string& File() const { return file_; }
    const std::string& ObjectPath() const { return objectPath_; }
    const std::string& Field() const { return field_; }

private:
    static std::string Format(const std::string& file, const std::string& path, const std::string& field,
                              const std::string& problem) {
        // Names come from content and the command line: a NUL or a newline in one must show, not cut.
        std::string s = "content error in " + (file.empty() ? std::string("<text>") : Printable(file));
        if (!path.empty())
            s += ", object '" + Printable(path) + "'";
        if (!field.empty())
            s += ", field '" + Printable(field) + "'";
        return s + ": " + Printable(problem);
    }

    std::string file_;
    std::string objectPath_;
    std::string field_;
};

} // namespace engine
