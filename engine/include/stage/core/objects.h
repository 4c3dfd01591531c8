#pragma once
// Generic reference-counted values: strings, arrays and dictionaries
// (host messages carry them).

#include <string>
#include <utility>
#include <vector>

#include "stage/core/ref.h"

namespace stage {

class String : public Ref {
public:
    static String* create(std::string s);
    const std::string& get() const { return value_; }

private:
    String() = default;
    std::string value_;
};

class Array : public Ref {
public:
    static Array* create();
    // Retains the element (null is kept as a null entry).
    void add(Ref* element);
    std::size_t count() const { return items_.size(); }
    Ref* at(std::size_t i) const { return items_[i].get(); }

private:
    Array() = default;
    std::vector<RefPtr<Ref>> items_;
};

// Keys keep the order in which they were first set.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    void set(const std::string& key, Ref* value);
    Ref* get(const std::string& key) const;
    const std::vector<std::pair<std::string, RefPtr<Ref>>>& entries() const { return items_; }

private:
    Dictionary() = default;
    std::vector<std::pair<std::string, RefPtr<Ref>>> items_;
};

}  // namespace stage
