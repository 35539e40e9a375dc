// The service singletons found lazily while a new scene's copy of them is still on its way out:
// the lookup must settle on the one kept across loads, not on the copy, which is freed at the end
// of the frame and would leave the game without ads, analytics or house ads from then on.
#include "engine_fixture.h"
#include "houseads/house_ad_classes.h"
#include "houseads/house_ad_server_data.h"
#include "platform/ui/ui_system.h"
#include "services/ads_mediator.h"
#include "services/analytics_mediator.h"
#include "services/service_classes.h"

namespace bh::test {
namespace {

template <class T>
class SingletonTest : public EngineTest {
  protected:
    void SetUp() override {
        RegisterUi();
        RegisterServiceClasses();
        RegisterHouseAdClasses();
        EngineTest::SetUp();
        T::RestoreStartValues();
    }
    void TearDown() override {
        EngineTest::TearDown();
        T::RestoreStartValues();
    }
};

using Singletons = ::testing::Types<Ads_Mediator, Analytics_Mediator, HouseAdServerData>;
TYPED_TEST_SUITE(SingletonTest, Singletons);

TYPED_TEST(SingletonTest, LookupDuringASceneChangeKeepsTheKeptOne) {
    auto* kept = this->Make("Kept")->template Add<TypeParam>();
    Engine::Get().KeepAcrossLoads(kept->Owner());  // as its first frame does
    // The next scene arrives with its own copy, which removes itself at the end of the frame;
    // until then it comes first in scene order.
    auto* copy = this->Make("Copy")->template Add<TypeParam>();
    ASSERT_EQ(Engine::Get().AllOf<TypeParam>().front(), copy);
    EXPECT_EQ(TypeParam::Instance(), kept);
    EXPECT_EQ(TypeParam::Instance(), kept);  // settled
}

}  // namespace
}  // namespace bh::test
