#pragma once
// The root of a drawn tree; the director runs one at a time.

#include "stage/scene/node.h"

namespace stage {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

}  // namespace stage
