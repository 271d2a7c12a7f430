// The reference counting and interface answers every COM object of the
// layer shares, across DirectDraw, DirectSound and DirectMusic.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ddraw.h"
#include "dmusic.h"
#include "dsound.h"
#include "windows.h"

namespace {

// One kind of object: a label for failure messages, a function that makes a fresh object holding
// one reference, and the interface it must answer to. A failed creation leaves the pointer null,
// which the test catches before using it.
struct Case {
  std::string name;
  std::function<IUnknown*()> make;
  const IID* own;
};

TEST(ComObjects, CountReferencesAndAnswerOnlyTheirInterfaces) {
  // An id made up for the test, which no object may claim to support.
  const IID unknownToAll = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  const std::vector<Case> cases = {
      {"DirectDraw",
       [] {
         void* dd = nullptr;
         DirectDrawCreateEx(nullptr, &dd, IID_IDirectDraw7, nullptr);
         // The void pointer holds an IDirectDraw7 pointer, so it is cast back to that type first
         // and only then converted to its base. The other makers with a void pointer do the same.
         return static_cast<IUnknown*>(static_cast<IDirectDraw7*>(dd));
       },
       &IID_IDirectDraw7},
      {"DirectDrawClipper",
       [] {
         IDirectDrawClipper* c = nullptr;
         DirectDrawCreateClipper(0, &c, nullptr);
         return static_cast<IUnknown*>(c);
       },
       &IID_IDirectDrawClipper},
      {"DirectSound",
       [] {
         IDirectSound* ds = nullptr;
         DirectSoundCreate(nullptr, &ds, nullptr);
         return static_cast<IUnknown*>(ds);
       },
       &IID_IDirectSound},
      {"DirectMusicLoader",
       [] {
         void* loader = nullptr;
         CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, &loader);
         return static_cast<IUnknown*>(static_cast<IDirectMusicLoader8*>(loader));
       },
       &IID_IDirectMusicLoader8},
      {"DirectMusicPerformance",
       [] {
         void* performance = nullptr;
         CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                          &performance);
         return static_cast<IUnknown*>(static_cast<IDirectMusicPerformance8*>(performance));
       },
       &IID_IDirectMusicPerformance8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IUnknown* object = c.make();
    ASSERT_NE(object, nullptr);
    void* same = nullptr;
    ASSERT_EQ(object->QueryInterface(*c.own, &same), S_OK);
    EXPECT_NE(same, nullptr);
    void* asUnknown = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &asUnknown), S_OK);
    // Starting from a non-null value proves that a refused query clears the pointer and does not
    // merely leave it alone.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(unknownToAll, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // One reference from the making, two from the answers.
    EXPECT_EQ(object->AddRef(), 4u);
    EXPECT_EQ(object->Release(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    // The fourth release drops the last reference. The pointers from the queries refer to the same
    // object, so none of them may be used after this.
    EXPECT_EQ(object->Release(), 0u);
  }
}

}  // namespace
