// The persistent-singleton piece on its own, with a small behaviour of each kind: which one stays
// when copies arrive, what a copy on its way out does and in which order, which one is kept across
// loads, and how the lazy lookup settles.
#include <string>
#include <type_traits>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene/registry.h"
#include "services/persistent_singleton.h"

namespace bh::test {
namespace {

// A service of either kind: the state and texts a real one keeps, and hooks that only ask.
template <bool kFirstFound>
class Service : public Behaviour {
  public:
    using Singleton = PersistentSingleton<Service>;
    static inline Ref<Service> instance;
    static inline bool instantiated = false;
    static inline bool persistent = true;
    static inline std::vector<std::string> events;  // what each hook saw, in order
    bool destroying = false;

    static constexpr typename Singleton::Texts kTexts{"NoSuchServiceTemplate", "making a bare one",
                                                      "could not make one", "a copy leaves"};
    static typename Singleton::Slots Slots() {
        return {instance, instantiated, persistent, &Service::destroying};
    }
    static typename Singleton::Choice ChoiceOf() {
        return kFirstFound ? Singleton::Choice::FirstFound : Singleton::Choice::OneLive;
    }
    static void Reset() {
        instance = nullptr;
        instantiated = false;
        persistent = true;
        events.clear();
    }

    void OnCreate() override {
        const bool stays = Singleton::Claim(this, Slots(), kTexts, ChoiceOf());
        events.push_back(Owner()->name + (stays ? " stays" : " leaves"));
    }
    void OnFirstFrame() override {
        if (Singleton::Keep(this, Slots(), ChoiceOf())) events.push_back(Owner()->name + " starts");
    }
    static void Bind(ClassBinder<Service>&) {}
};

using OneLiveService = Service<false>;
using FirstFoundService = Service<true>;

template <class T>
class PersistentSingletonTest : public EngineTest {
  protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            Registry::Register<OneLiveService>("TestOneLiveService");
            Registry::Register<FirstFoundService>("TestFirstFoundService");
            registered = true;
        }
        EngineTest::SetUp();
        Log::Clear();
        T::Reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        T::Reset();
    }
    T* AddService(const std::string& name) { return Make(name)->template Add<T>(); }
    static bool IsInPersistentScene(SceneObject* object) {
        const Scene* kept = Engine::Get().PersistentScene();
        if (!kept) return false;
        for (const auto& root : kept->Roots())
            if (root.get() == object) return true;
        return false;
    }
};

using Kinds = ::testing::Types<OneLiveService, FirstFoundService>;
TYPED_TEST_SUITE(PersistentSingletonTest, Kinds);

TYPED_TEST(PersistentSingletonTest, ACopyLeavesAndTheFirstStaysKept) {
    auto* first = this->AddService("First");
    this->Frames(1);
    auto* copy = this->AddService("Copy");
    EXPECT_TRUE(copy->destroying);
    EXPECT_TRUE(copy->Owner()->IsDestroyPending());
    EXPECT_TRUE(this->Logged("a copy leaves"));
    this->Frames(1);
    EXPECT_EQ(TypeParam::instance.get(), first);
    EXPECT_TRUE(this->IsInPersistentScene(first->Owner()));
    // The copy's first frame never came: it started nothing.
    EXPECT_EQ(TypeParam::events,
              (std::vector<std::string>{"First stays", "First starts", "Copy leaves"}));
}

TYPED_TEST(PersistentSingletonTest, ANewcomerAfterTheInstanceWasDisabled) {
    // The first one is disabled, then another arrives: the kinds differ here. A one-live service
    // takes the newcomer as its instance; a first-found one keeps the first and sends the
    // newcomer away.
    auto* first = this->AddService("First");
    this->Frames(1);
    first->SetEnabled(false);
    auto* next = this->AddService("Next");
    Ref<TypeParam> nextRef(next);  // a sent-away copy is gone by the end of the frame
    this->Frames(1);
    if constexpr (std::is_same_v<TypeParam, OneLiveService>) {
        ASSERT_TRUE(nextRef);
        EXPECT_FALSE(next->destroying);
        EXPECT_EQ(TypeParam::instance.get(), next);
        EXPECT_TRUE(this->IsInPersistentScene(next->Owner()));
    } else {
        EXPECT_FALSE(nextRef);
        EXPECT_EQ(TypeParam::instance.get(), first);
    }
}

TYPED_TEST(PersistentSingletonTest, OnlyAOneLiveServiceHeedsThePersistenceFlag) {
    TypeParam::persistent = false;
    auto* only = this->AddService("Only");
    this->Frames(1);
    EXPECT_FALSE(only->destroying);
    if constexpr (std::is_same_v<TypeParam, OneLiveService>) {
        // Not kept, and not held as the instance either.
        EXPECT_FALSE(this->IsInPersistentScene(only->Owner()));
        EXPECT_EQ(TypeParam::instance.get(), nullptr);
    } else {
        // The first one found is the instance and is kept all the same.
        EXPECT_TRUE(this->IsInPersistentScene(only->Owner()));
        EXPECT_EQ(TypeParam::instance.get(), only);
    }
}

TYPED_TEST(PersistentSingletonTest, LookupSettlesOnTheLiveOneOrMakesABareOne) {
    using Singleton = typename TypeParam::Singleton;
    auto* live = this->AddService("Live");
    TypeParam::instance = nullptr;  // not resolved yet
    TypeParam::instantiated = false;
    EXPECT_EQ(Singleton::Instance(TypeParam::Slots(), TypeParam::kTexts), live);
    EXPECT_TRUE(TypeParam::instantiated);
    this->Frames(1);

    TypeParam::Reset();
    Engine::Get().Reset();
    Engine::Get().StartEmptyScene("Empty");
    TypeParam* made = Singleton::Instance(TypeParam::Slots(), TypeParam::kTexts);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner()->name, "NoSuchServiceTemplate");
    EXPECT_TRUE(this->Logged("making a bare one"));
    // Made in the middle of a frame: kept at once.
    EXPECT_TRUE(this->IsInPersistentScene(made->Owner()));
    EXPECT_EQ(Singleton::Instance(TypeParam::Slots(), TypeParam::kTexts), made);
}

}  // namespace
}  // namespace bh::test
