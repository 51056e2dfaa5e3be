/*
 * Google Test cases for Factory<Part>, a container of named components. They check creating a
 * component from constructor arguments, adding a copy, storing an owned pointer, looking up by
 * name, cycling through names with getNext and erasing, along with the exact text of each
 * exception it throws. Part counts its live instances in a counter shared by every test, so the
 * tests can see when the factory deletes a component. Most tests erase their entries by hand, and
 * the lifetime tests rely on the factory deleting whatever is left when it goes out of scope.
 */
#include "Factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "FactoryObject.h"

namespace {
// The counter is process-wide and is never reset between tests, so lifetime tests compare against
// the value they read at their start rather than against zero.
int liveParts = 0;

struct Owner {
    int id = 7;
};

class Part : public FactoryObject {
public:
    explicit Part(Owner* owner) : owner(owner) { ++liveParts; }
    // The copy constructor counts as well, so the copy that add() stores is counted and its
    // deletion can be seen.
    Part(const Part& other) : FactoryObject(other), owner(other.owner) { ++liveParts; }
    ~Part() override { --liveParts; }
    Owner* owner;
};
}

TEST(Factory, CreateNamesFromTheOwnerAndFindReturnsIt)
{
    Owner owner;
    Factory<Part> factory("Factory<Part>");
    // create forwards &owner to Part's constructor and gives the new component the key as its
    // name.
    Part* part = factory.create("wheel", &owner);
    EXPECT_EQ(part->getName(), "wheel");
    EXPECT_EQ(part->owner, &owner);
    EXPECT_EQ(factory.find("wheel"), part);
    EXPECT_TRUE(factory.exists("wheel"));
    // The lookup is case-sensitive: "Wheel" is a different key.
    EXPECT_FALSE(factory.exists("Wheel"));
    EXPECT_EQ(factory.size(), 1);
    factory.erase("wheel");
}

TEST(Factory, DuplicateNamesAreRefusedAndTheFirstStays)
{
    Owner owner;
    Factory<Part> factory("Factory<Part>");
    Part* first = factory.create("a", &owner);
    try {
        factory.create("a", &owner);
        FAIL();
    } catch (const ComponentAlreadyExistsException& e) {
        // The message is a fixed prefix, then the name given to the factory's constructor,
        // "Exception::", and the method that refused.
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::Factory<Part>Exception::create() - Unable to create new "
                                  "component. Component \"a\" already exists in this factory!.");
    }
    try {
        // add refuses an existing key just as create does, and the first component stays under
        // that key.
        factory.add("a", *first);
        FAIL();
    } catch (const ComponentAlreadyExistsException& e) {
        EXPECT_NE(e.getMessage().find("add() - Unable to create new component. Component \"a\""), std::string::npos);
    }
    EXPECT_EQ(factory.find("a"), first);
    EXPECT_EQ(factory.size(), 1);
    factory.erase("a");
}

TEST(Factory, AddStoresACopyKeepingItsName)
{
    Owner owner;
    Part original(&owner);
    original.setName("original");
    Factory<Part> factory("Factory<Part>");
    // add keeps the copy's own name "original" rather than taking the key "copy", so a key and
    // getName() can differ.
    Part* copy = factory.add("copy", original);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->getName(), "original");
    factory.erase("copy");
}

TEST(Factory, NotFoundTexts)
{
    // The factory's name is whatever text the constructor gets, here "Factory<Texture>" for a
    // factory of Part, and the messages echo that text.
    Factory<Part> factory("Factory<Texture>");
    try {
        factory.find("x");
        FAIL();
    } catch (const ComponentNotFoundException& e) {
        EXPECT_EQ(e.getMessage(),
                  "KelvoEngineException::::Factory<Texture>Exception::find() - Unable to find component \"x\".");
    }
    try {
        // On an empty factory, getNext throws with its own wording instead of returning a name.
        factory.getNext("x");
        FAIL();
    } catch (const ComponentNotFoundException& e) {
        EXPECT_EQ(e.getMessage(), "KelvoEngineException::::Factory<Texture>Exception::getNext() - No components "
                                  "available (empty factory?). Searched next for \"x\".");
    }
    try {
        factory.erase("x");
        FAIL();
    } catch (const ComponentNotFoundException& e) {
        EXPECT_EQ(e.getMessage(),
                  "KelvoEngineException::::Factory<Texture>Exception::erase() - Unable to find component \"x\".");
    }
}

TEST(Factory, GetNextCyclesInByteOrder)
{
    Owner owner;
    Factory<Part> factory("Factory<Part>");
    // The insertion order differs from the sorted order, so the results below cannot come from the
    // order of insertion.
    for (const char* name : {"c", "a", "b", "cam", "Cam"})
        factory.create(name, &owner);
    struct Case {
        const char* name;
        const char* next;
    } cases[] = {{"a", "b"}, {"b", "c"}, {"cam", "Cam"}, {"zzz", "Cam"}, {"Cam", "a"}, {"c", "cam"}};
    for (const Case& c : cases)
        EXPECT_EQ(factory.getNext(c.name), c.next) << c.name;
    for (const char* name : {"c", "a", "b", "cam", "Cam"})
        factory.erase(name);

    Factory<Part> single("Factory<Part>");
    single.create("only", &owner);
    // A single entry is its own successor, and "other", which sorts after "only", wraps to it.
    EXPECT_EQ(single.getNext("only"), "only");
    EXPECT_EQ(single.getNext("other"), "only");
    single.erase("only");
}

TEST(Factory, EraseDeletesAtOnceAndTheFactoryDeletesTheRest)
{
    Owner owner;
    const int before = liveParts;
    {
        Factory<Part> factory("Factory<Part>");
        factory.create("kept", &owner);
        // store takes ownership of the unique_ptr, so this Part is deleted by the factory and not
        // by the caller.
        factory.store("stored", std::make_unique<Part>(&owner));
        factory.create("gone", &owner);
        factory.erase("gone");
        // Two are alive: "gone" was deleted by erase right away, not when the factory goes.
        EXPECT_EQ(liveParts, before + 2);
    }
    EXPECT_EQ(liveParts, before);
}

TEST(Factory, AReplacedComponentLeavesTheNameAndLivesUntilTheFactoryGoes)
{
    Owner owner;
    const int before = liveParts;
    {
        Factory<Part> factory("Factory<Part>");
        Part* first = factory.create("a", &owner);
        // Storing under a taken key replaces the entry, but the old component is not deleted; the
        // pointer to it stays valid until the factory is destroyed.
        Part* second = factory.store("a", std::make_unique<Part>(&owner));
        EXPECT_EQ(factory.find("a"), second);
        EXPECT_EQ(factory.size(), 1);
        EXPECT_EQ(liveParts, before + 2) << "whoever found the first may still hold it";
        EXPECT_EQ(first->owner, &owner);
        // erase deletes only the component the key currently maps to, and the replaced one lives
        // on until the end of the scope.
        factory.erase("a");
        EXPECT_EQ(liveParts, before + 1);
    }
    EXPECT_EQ(liveParts, before);
}

TEST(Factory, HoldsComponentsOnlyANullOneIsRefusedAndChangesNothing)
{
    Owner owner;
    Factory<Part> factory("Factory<Part>");
    Part* wheel = factory.create("wheel", &owner);
    for (const char* name : {"wheel", "axle"}) {
        try {
            // A null pointer is refused whether the key is taken ("wheel") or new ("axle"), and
            // the refusal changes no entry.
            factory.store(name, nullptr);
            ADD_FAILURE() << name << ": a null component was taken";
        } catch (const InvalidParameterValueException& e) {
            EXPECT_EQ(e.getMessage(), std::string("KelvoEngineException::::InvalidParameterValueException::Factory<Part>: "
                                                  "store() - Component \"") +
                                          name + "\" is null; a factory holds components only.");
        }
    }
    EXPECT_EQ(factory.size(), 1);
    EXPECT_EQ(factory.find("wheel"), wheel) << "the entry of that name stays";
    EXPECT_FALSE(factory.exists("axle"));
    // getComponents yields name and pointer pairs, and none of them may be null.
    for (const auto& entry : factory.getComponents())
        EXPECT_NE(entry.second, nullptr) << entry.first;
}
