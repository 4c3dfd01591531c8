/*
 * Reference-counted string, array and dictionary objects. Their create() functions return
 * autoreleased objects, so whoever keeps one beyond the next drain must retain it. The dictionary
 * searches its entries one by one; setting an existing key replaces the value in place.
 */
#include "stage/core/objects.h"

namespace stage {

String* String::create(std::string s) {
    auto* r = new String;
    r->value_ = std::move(s);
    r->autorelease();
    return r;
}

Array* Array::create() {
    auto* r = new Array;
    r->autorelease();
    return r;
}

void Array::add(Ref* element) { items_.emplace_back(element); }

Dictionary* Dictionary::create() {
    auto* r = new Dictionary;
    r->autorelease();
    return r;
}

void Dictionary::set(const std::string& key, Ref* value) {
    for (auto& [k, v] : items_) {
        if (k == key) {
            v = RefPtr<Ref>(value);
            return;
        }
    }
    items_.emplace_back(key, RefPtr<Ref>(value));
}

Ref* Dictionary::get(const std::string& key) const {
    for (const auto& [k, v] : items_)
        if (k == key) return v.get();
    return nullptr;
}

}  // namespace stage
