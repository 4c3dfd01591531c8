#pragma once
// Node, picture and sound names built from a prefix and a decimal number:
// numberedName("btn_", 2) is "btn_2", numberedName("nEx_", 4, ".mp3") is "nEx_4.mp3".

#include <string>

inline std::string numberedName(const std::string& prefix, long number, const std::string& suffix = "") {
    return prefix + std::to_string(number) + suffix;
}
