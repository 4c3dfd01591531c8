/*
 * Checks reference counting and a container built on it. A created object belongs to the
 * autorelease pool until drain(), so the tests drain before asking what the explicit owners still
 * hold. Weak pointers are the probe for destruction, because they can be asked about an object
 * that is gone.
 */
#include <gtest/gtest.h>

#include "stage/core/objects.h"
#include "stage/core/ref.h"
#include "stage/scene/node.h"

namespace stage {
namespace {

TEST(Ref, WeakPointerReadsNullOnceTheObjectIsGone) {
    WeakPtr<Node> weak;
    WeakPtr<Node> copy;
    {
        RefPtr<Node> node(Node::create());
        AutoreleasePool::drain();  // only the RefPtr holds it now
        weak = node.get();
        copy = weak;
        EXPECT_EQ(weak.get(), node.get());
    }
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_TRUE(copy.expired());
}

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    Node* kept = Node::create();
    Node* dropped = Node::create();
    // Adds a second reference to the pool's own; the drain takes one back, so the count goes from
    // 2 to 1.
    kept->retain();
    WeakPtr<Node> keptWeak(kept), droppedWeak(dropped);
    AutoreleasePool::drain();
    EXPECT_TRUE(droppedWeak.expired());
    ASSERT_FALSE(keptWeak.expired());
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_TRUE(keptWeak.expired());
}

TEST(Objects, DictionaryKeepsFirstSetOrderAndRetainsValues) {
    RefPtr<Dictionary> d(Dictionary::create());
    d->set("b", String::create("1"));
    d->set("a", String::create("2"));
    // Setting b again replaces its value in place: the size stays 2 and b stays first.
    d->set("b", String::create("3"));
    AutoreleasePool::drain();
    ASSERT_EQ(d->entries().size(), 2u);
    EXPECT_EQ(d->entries()[0].first, "b");
    EXPECT_EQ(static_cast<String*>(d->get("b"))->get(), "3");
    EXPECT_EQ(static_cast<String*>(d->get("a"))->get(), "2");
    EXPECT_EQ(d->get("missing"), nullptr);
}

}  // namespace
}  // namespace stage
