// JSON ↔ engine objects for the host bridge.
#include <locale>
#include <sstream>
#include <string>

#include "host/NDKHelper.h"
#include "stage/core/objects.h"
#include "stage/platform/log.h"

namespace {

// Members and elements keep their place: what cannot be converted becomes JSON null.
json_t* orNull(json_t* value) { return value ? value : json_null(); }

// The explicit length keeps embedded zero bytes. Text that is not UTF-8 gives null, which orNull
// turns into JSON null inside a container.
json_t* jsonString(const std::string& s) {
    json_t* value = json_stringn(s.data(), s.size());
    if (!value) stage::logWarning("NDKHelper: a string that is not UTF-8 is sent as null");
    return value;
}

// The classic locale fixes the decimal point whatever the global locale is. The stream's default
// of six significant digits applies: 2.0 gives "2" and 1234567.0 gives "1.23457e+06".
std::string realText(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

// Works recursively. The "_new" calls take over each child's reference, so the caller releases
// only the root.
json_t* NDKHelper::GetJsonFromObject(stage::Ref* object) {
    if (!object) return nullptr;
    if (auto* dictionary = dynamic_cast<stage::Dictionary*>(object)) {
        json_t* result = json_object();
        for (const auto& [key, value] : dictionary->entries()) {
            // The call releases the value even when it fails, so a refused key leaks nothing.
            if (json_object_setn_new(result, key.data(), key.size(), orNull(GetJsonFromObject(value.get()))) != 0)
                stage::logWarning("NDKHelper: dictionary key \"%s\" is not UTF-8, left out", key.c_str());
        }
        return result;
    }
    if (auto* array = dynamic_cast<stage::Array*>(object)) {
        json_t* result = json_array();
        for (std::size_t i = 0; i < array->count(); ++i)
            json_array_append_new(result, orNull(GetJsonFromObject(array->at(i))));
        return result;
    }
    if (auto* string = dynamic_cast<stage::String*>(object)) return jsonString(string->get());
    return nullptr;
}

// Copies everything it needs, so the result does not depend on the JSON staying alive. Containers
// are converted recursively, and scalars inside them become strings too: [1, true] gives an array
// of "1" and "1".
stage::Ref* NDKHelper::GetObjectFromJson(json_t* json) {
    if (!json) return nullptr;
    switch (json_typeof(json)) {
        case JSON_OBJECT: {
            stage::Dictionary* dictionary = stage::Dictionary::create();
            const char* key;
            std::size_t keyLength;
            json_t* value;
            // The key length is passed along so that a key with an embedded zero byte is not cut
            // short.
            json_object_keylen_foreach(json, key, keyLength, value) {
                dictionary->set(std::string(key, keyLength), GetObjectFromJson(value));
            }
            return dictionary;
        }
        case JSON_ARRAY: {
            stage::Array* array = stage::Array::create();
            std::size_t index;
            json_t* value;
            json_array_foreach(json, index, value) { array->add(GetObjectFromJson(value)); }
            return array;
        }
        case JSON_STRING:
            return stage::String::create(std::string(json_string_value(json), json_string_length(json)));
        case JSON_INTEGER:
            return stage::String::create(std::to_string(json_integer_value(json)));
        case JSON_REAL:
            return stage::String::create(realText(json_real_value(json)));
        case JSON_TRUE:
            return stage::String::create("1");
        case JSON_FALSE:
            return stage::String::create("0");
        case JSON_NULL:
            return nullptr;
    }
    // Each jansson type has its case above; this return only closes the function.
    return nullptr;
}
