// The extension's class factory and shell-extension object: reference
// counts, the module's object count and DllCanUnloadNow through every order
// of making and releasing, and the interfaces each object hands out.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell/ShellInterfaces.h"
#include "shellext/ExtensionIds.h"
#include "shellext/ModuleState.h"
#include "shellext/ServerExports.h"

namespace suite {
namespace {

// One step of a script over up to four slots of interface pointers.
enum class Op {
    GetFactory,    // DllGetClassObject(own class, IID_IClassFactory) -> slot
    CreateObject,  // factory in slot a: CreateInstance(IShellExtInit) -> slot
    QueryMenu,     // object in slot a: QueryInterface(IContextMenu) -> slot
    AddRef,        // slot a
    Release,       // slot a (emptied when the count it returns is 0)
};

// For AddRef and Release only a is read; the table repeats it in slot. objectCountAfter is the
// module's number of live objects, not a reference count, so AddRef and QueryMenu steps leave it
// as it was.
struct Step {
    Op op;
    int a;
    int slot;
    int objectCountAfter;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each script has to release everything it acquires: the test ends by checking that the slots are
// empty, and the next case starts by asserting an object count of 0. Slot numbers run from 0 to 3.
const std::vector<Case> kCases = {
    {"factory alone", {{Op::GetFactory, 0, 0, 1}, {Op::Release, 0, 0, 0}}},
    {"object released before its factory",
     {{Op::GetFactory, 0, 0, 1}, {Op::CreateObject, 0, 1, 2}, {Op::Release, 1, 1, 1}, {Op::Release, 0, 0, 0}}},
    {"factory released before its object",
     {{Op::GetFactory, 0, 0, 1}, {Op::CreateObject, 0, 1, 2}, {Op::Release, 0, 0, 1}, {Op::Release, 1, 1, 0}}},
    {"object kept through its second interface",
     {{Op::GetFactory, 0, 0, 1},
      {Op::CreateObject, 0, 1, 2},
      {Op::QueryMenu, 1, 2, 2},
      {Op::Release, 0, 0, 1},
      {Op::Release, 1, 1, 1},
      {Op::Release, 2, 2, 0}}},
    {"extra references on the factory",
     {{Op::GetFactory, 0, 0, 1}, {Op::AddRef, 0, 0, 1}, {Op::Release, 0, 0, 1}, {Op::Release, 0, 0, 0}}},
    {"two factories and two objects",
     {{Op::GetFactory, 0, 0, 1},
      {Op::GetFactory, 0, 1, 2},
      {Op::CreateObject, 0, 2, 3},
      {Op::CreateObject, 1, 3, 4},
      {Op::Release, 0, 0, 3},
      {Op::Release, 3, 3, 2},
      {Op::Release, 1, 1, 1},
      {Op::Release, 2, 2, 0}}},
};

class ReferenceCountTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReferenceCountTest, CountsEveryObjectAndAllowsUnloadOnlyAtZero) {
    // The count is shared by the whole process, so an object leaked by an earlier test stops this
    // one here instead of confusing its steps.
    ASSERT_EQ(ObjectCount(), 0);
    std::array<IUnknown*, 4> slots{};
    // The test's own tally of references per slot, not the object's count. Two slots can hold one
    // object: after QueryMenu, slots 1 and 2 each stand at 1 for the same object.
    std::array<ULONG, 4> refs{};
    int stepNo = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(stepNo++));
        void* out = nullptr;
        switch (step.op) {
        case Op::GetFactory:
            ASSERT_EQ(DllGetClassObject(CLSID_Oblimar32, IID_IClassFactory, &out), S_OK);
            // The void pointer must first be cast to the interface that was asked for. Only then
            // can the conversion to IUnknown adjust the address, which matters for an object with
            // several interface bases.
            slots[step.slot] = static_cast<IClassFactory*>(out);
            refs[step.slot] = 1;
            break;
        case Op::CreateObject:
            // The downcast is valid only because the scripts name a slot filled by GetFactory
            // here.
            ASSERT_EQ(static_cast<IClassFactory*>(slots[step.a])->CreateInstance(nullptr, IID_IShellExtInit, &out), S_OK);
            slots[step.slot] = static_cast<IShellExtInit*>(out);
            refs[step.slot] = 1;
            break;
        case Op::QueryMenu:
            ASSERT_EQ(slots[step.a]->QueryInterface(IID_IContextMenu, &out), S_OK);
            slots[step.slot] = static_cast<IContextMenu*>(out);
            refs[step.slot] = 1;
            break;
        case Op::AddRef:
            // AddRef returns the new count, which is at least 2 because the slot already holds one
            // reference.
            EXPECT_GE(slots[step.a]->AddRef(), 2u);
            ++refs[step.a];
            break;
        case Op::Release:
            slots[step.a]->Release();
            // The tally decides when a slot is finished. In the second-interface case slot 1 is
            // emptied while the object lives on through slot 2, and the object count stays at 1.
            if (--refs[step.a] == 0) slots[step.a] = nullptr;
            break;
        }
        EXPECT_EQ(ObjectCount(), step.objectCountAfter);
        // S_FALSE is a success code too, so the exact value is compared rather than success or
        // failure.
        EXPECT_EQ(DllCanUnloadNow(), step.objectCountAfter == 0 ? S_OK : S_FALSE);
    }
    for (IUnknown* left : slots) EXPECT_EQ(left, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Orders, ReferenceCountTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in these names, so "factory alone"
    // becomes "factory_alone". Case names must still differ after the replacement.
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Whatever the caller's out pointer held before the call.
int staleTarget = 0;
// A non-null start value shows that a refused call really wrote null; a pointer that was null
// beforehand would prove nothing.
void* const kStale = &staleTarget;

TEST(ServerExports, RefusedRequestsClearTheOutPointerAndLeaveNoObject) {
    const CLSID otherClass{0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* out = kStale;
    EXPECT_EQ(DllGetClassObject(otherClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    out = kStale;
    // The class is right and the interface wrong, which gives a different error from an unknown
    // class.
    EXPECT_EQ(DllGetClassObject(CLSID_Oblimar32, IID_IContextMenu, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    ASSERT_EQ(DllGetClassObject(CLSID_Oblimar32, IID_IUnknown, &out), S_OK);
    // The pointer was handed out as IUnknown. Using it as IClassFactory relies on both having the
    // same address in the factory.
    auto* factory = static_cast<IClassFactory*>(out);
    // Aggregation, and an interface the object does not have.
    out = kStale;
    // A non-null first argument is what asks for aggregation; the factory merely serves as some
    // outer object.
    EXPECT_EQ(factory->CreateInstance(factory, IID_IShellExtInit, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    out = kStale;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu2, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The one object left is the factory, so neither refused call left anything behind.
    EXPECT_EQ(ObjectCount(), 1);
    // Locking the server counts nothing.
    EXPECT_EQ(factory->LockServer(true), S_OK);
    EXPECT_EQ(ObjectCount(), 1);
    // The lock taken above is never undone, yet unloading is allowed once the factory is released.
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ServerExports, EachObjectAnswersOnlyItsOwnInterfaces) {
    void* out = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_Oblimar32, IID_IClassFactory, &out), S_OK);
    auto* factory = static_cast<IClassFactory*>(out);
    for (const IID& iid : {IID_IShellExtInit, IID_IContextMenu, IID_IDataObject}) {
        out = kStale;
        EXPECT_EQ(factory->QueryInterface(iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &out), S_OK);
    auto* object = static_cast<IUnknown*>(out);
    // The object has to outlive its factory; the queries that follow run on the object alone.
    factory->Release();
    for (const IID& iid : {IID_IContextMenu2, IID_IExtractIconA, IID_IClassFactory, IID_IDataObject}) {
        out = kStale;
        EXPECT_EQ(object->QueryInterface(iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // IUnknown is the IShellExtInit interface from either interface.
    void* init = nullptr;
    void* menu = nullptr;
    void* unknown = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IShellExtInit, &init), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IContextMenu, &menu), S_OK);
    ASSERT_EQ(static_cast<IContextMenu*>(menu)->QueryInterface(IID_IUnknown, &unknown), S_OK);
    // COM identifies an object by its IUnknown pointer, so the query must give the same address
    // whichever interface it is made through.
    EXPECT_EQ(unknown, init);
    EXPECT_EQ(unknown, static_cast<void*>(object));
    // The two interfaces sit at different addresses in one object, which is why each void pointer
    // is cast to its own type before use.
    EXPECT_NE(menu, init);
    // Gives back the three references from the queries above. The IUnknown result is cast through
    // IShellExtInit because that is the interface it points to.
    for (IUnknown* p : {static_cast<IUnknown*>(static_cast<IShellExtInit*>(init)),
                        static_cast<IUnknown*>(static_cast<IContextMenu*>(menu)), static_cast<IUnknown*>(
                            static_cast<IShellExtInit*>(unknown))})
        p->Release();
    EXPECT_EQ(ObjectCount(), 1);
    // Zero shows that the first reference was the last one left, so each successful query had
    // added exactly one.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace suite
