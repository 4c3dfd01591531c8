#pragma once
// One thing wrong with a pack, told so that whoever owns the file can mend it:
// the pack path, what is wrong, who refers to it and where the file comes from.

#include <string>

struct Finding {
    std::string packPath;  // relative to the pack root; the name as asked when it is nowhere
    std::string problem;   // "missing picture", "picture does not decode", ...
    std::string detail;    // the decoder's or parser's reason, sizes, the names looked up
    std::string referrer;  // "the code of MainMenu", "scenes/plant.csb, node \"pot\""
    std::string origin;    // "made by assets/manifest/shopping.json:40", "committed as assets/files/..."
};

// "<pack path>: <problem>[ (<detail>)]; named by <referrer>[; <origin>]"
std::string describe(const Finding& finding);
