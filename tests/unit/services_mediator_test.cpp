// The ad mediator beyond what a scenario can reach: the singleton made from its template or as a
// bare object, the rating choice surviving a restart, the submit pulse reset, the reward line's
// number, the rewarded-video result, and a countdown configured below one second.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/cash_ledger.h"
#include "core/core_classes.h"
#include "core/reward_cash.h"
#include "engine_fixture.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_network_client.h"
#include "platform/animation/animation.h"
#include "platform/net/network.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/ui_system.h"
#include "services/ads_mediator.h"
#include "services/ads_with_delay.h"
#include "services/analytics_mediator.h"
#include "services/reward_payer.h"
#include "services/service_classes.h"

namespace bh::test {
namespace {

// Drives the ad mediator and its neighbours inside a small engine and reads the results from log
// lines, ad request counts, the stored values and the objects themselves. Much of what it touches
// is static and outlives a test: the singletons, the ad network, the reachability, the store and
// the asset directory. SetUp therefore puts these back to a known start and TearDown undoes what
// it changed. Tests either add a mediator to an object, build a full rating prompt with
// MakePrompt, or write a template and let Instance make the mediator; running frames then lets it
// start up and lets ads load.
class ServicesTest : public EngineTest {
  protected:
    std::filesystem::path dir;

    void SetUp() override {
        // Templates name components by text, so the types have to be registered before Instance
        // loads a template that mentions them.
        RegisterUi();
        RegisterAnimationAndMedia();
        RegisterServiceClasses();
        RegisterCoreClasses();  // the core's cash account takes the rewards
        EngineTest::SetUp();
        // Logged looks for a line by its text, so one left over from an earlier test could satisfy
        // a check here or break one that expects its absence.
        Log::Clear();
        Ads_Mediator::RestoreStartValues();
        Analytics_Mediator::RestoreStartValues();
        Ads_withDelay::RestoreStartValues();
        AdNetworkClient::Reset();
        AdNetwork::Get().Reset();
        // Fixes the answer to "is there a network" so that the results do not depend on the
        // machine. TearDown passes nullopt to drop the override.
        Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
        char pattern[] = "/tmp/bh-services-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir / "templates");
        // Has to be read before SetDir on the next line. Afterwards it would return the temporary
        // directory, and TearDown would restore a path it is about to delete.
        savedAssets = Assets::Dir();
        Assets::SetDir(dir.string());
        SceneLoader::ClearCache();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The restart test keeps its store file inside dir, so the store is closed before the
        // directory is removed below.
        PersistentStore::Main().Close();
        AdNetworkClient::Reset();
        Network::OverrideReachability(std::nullopt);
        Time::SetScale(1.0f);
        Assets::SetDir(savedAssets);
        SceneLoader::ClearCache();
        std::filesystem::remove_all(dir);
    }
    void WriteTemplate(const std::string& name, const std::string& json) {
        std::ofstream(dir / "templates" / (name + ".json")) << json;
    }
    // A mediator with a rating prompt: five stars, a submit button with a pulse, its label.
    Ads_Mediator* MakePrompt() {
        SceneObject* root = Make("Ads_Mediator");
        auto* mediator = root->Add<Ads_Mediator>();
        mediator->Review_Panel = Make("ReviewPanel", root);
        for (int i = 0; i < 5; ++i)
            mediator->Stars.push_back(Make("Star", mediator->Review_Panel.get())->Add<Image>());
        SceneObject* submit = Make("Submit", mediator->Review_Panel.get());
        mediator->Review_SubBtn = submit->Add<Button>();
        auto* pulse = submit->Add<Animation>();
        // A looping clip of one second. Its single track has an empty path, which means the object
        // that holds the Animation, so the submit button itself is scaled: from 1 up to 1.2 at
        // half a second and back to 1.
        AnimationClip clip{"Pulse", 1.0f, true, {}, {}};
        clip.tracks.push_back(
            {"",
             TrackProperty::Scale,
             {{0.0f, glm::vec3(1.0f)}, {0.5f, glm::vec3(1.2f)}, {1.0f, glm::vec3(1.0f)}}});
        pulse->clips.push_back(clip);
        // Starts switched off, so a button that pulses later does so because the mediator switched
        // the animation on after a star was pressed.
        pulse->SetEnabled(false);
        mediator->SubmitBtn_Text = Make("Label", submit)->Add<Text>();
        // The two colours must differ, as the star test tells a lit star from an unlit one by
        // comparing them.
        mediator->Highlight_StarColor = glm::vec4(1, 0.8f, 0.2f, 1);
        mediator->Normal_StarColor = glm::vec4(0.8f, 0.8f, 0.8f, 1);
        mediator->rateus_link_AND = "market://details?id=com.cradlewick.babyhouse";
        // Hidden at the start, so a test that finds the panel active knows the mediator opened it.
        mediator->Review_Panel->SetActive(false);
        return mediator;
    }

    std::string savedAssets;
};

TEST_F(ServicesTest, InstanceWithoutMediatorOrTemplateMakesABareOne) {
    // The scene has no mediator and the temporary templates directory is empty, so both ways of
    // finding one fail and Instance has to build the object itself.
    Ads_Mediator* made = Ads_Mediator::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner()->name, "Ads_Mediator");
    EXPECT_TRUE(
        Logged("The default Ads_Mediator template failed to load; creating a bare Ads_Mediator"));
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance.get(), made);
    // Resolved once: a later call answers at once with the same mediator.
    EXPECT_EQ(Ads_Mediator::Instance(), made);
    // A bare mediator has no panels: its panel operations skip them.
    made->ShowNoNetPanel();
    made->Call_Review_Request();
    made->Diaplay_Warning("Inter_Failed_To_Load");
    made->GetCashPanel_Collect();
}

TEST_F(ServicesTest, InstanceCopiesTheTemplateAndBothMediatorsShareIt) {
    WriteTemplate(
        "Ads_Mediator",
        R"({"name": "Ads_Mediator", "components": [{"type": "Ads_Mediator", "cash_rewardValue": 25},
                                                              {"type": "Analytics_Mediator"}]})");
    Ads_Mediator* made = Ads_Mediator::Instance();
    ASSERT_NE(made, nullptr);
    // The 25 comes from the template's JSON, so reading it back shows that the template was copied
    // and its fields applied.
    EXPECT_EQ(made->cash_rewardValue, 25);
    EXPECT_FALSE(
        Logged("The default Ads_Mediator template failed to load; creating a bare Ads_Mediator"));
    Analytics_Mediator* analytics = Analytics_Mediator::Instance();
    ASSERT_NE(analytics, nullptr);
    // Asking for the analytics finds the component that came with the same template copy. A second
    // copy would give a different owner here.
    EXPECT_EQ(analytics->Owner(), made->Owner());
    // Kept across loads from its first frame on, and started up there.
    Frames(1);
    EXPECT_EQ(made->Owner()->OwnerScene(), Engine::Get().PersistentScene());
    EXPECT_EQ(AdNetwork::Get().Count(AdKind::Interstitial, AdAction::Request, 0), 1);
}

TEST_F(ServicesTest, AnalyticsInstanceFromATemplateWithoutItIsAnError) {
    WriteTemplate("Ads_Mediator",
                  R"({"name": "Ads_Mediator", "components": [{"type": "Ads_Mediator"}]})");
    // The template loads and makes the ads mediator, but it holds no analytics component. Instance
    // then answers null and logs an error; it does not add the component, unlike the ads mediator,
    // which falls back to a bare object.
    EXPECT_EQ(Analytics_Mediator::Instance(), nullptr);
    EXPECT_TRUE(Logged("Problem during the creation of Ads_Mediator_instance"));
}

TEST_F(ServicesTest, ASecondMediatorInOneSceneRemovesItself) {
    auto* first = Make("Ads_Mediator")->Add<Ads_Mediator>();
    auto* second = Make("Ads_Mediator")->Add<Ads_Mediator>();
    // The decision falls while the second component is being added: it is marked for destruction
    // at once. The count of mediators is taken after a frame has run.
    EXPECT_FALSE(first->destroying);
    EXPECT_TRUE(second->destroying);
    EXPECT_TRUE(Logged("Destroying Ads_Mediator_instance, already exists..."));
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance.get(), first);
    Frames(1);
    EXPECT_EQ(Engine::Get().AllOf<Ads_Mediator>().size(), 1u);
    // Only the survivor started up.
    EXPECT_EQ(AdNetwork::Get().Count(AdKind::Interstitial, AdAction::Request, 0), 1);
}

TEST_F(ServicesTest, StoreChoiceSurvivesARestart) {
    std::string error;
    ASSERT_TRUE(PersistentStore::Main().Open((dir / "data").string(), &error)) << error;
    Ads_Mediator* mediator = MakePrompt();
    mediator->Call_Review_Request();
    ASSERT_TRUE(mediator->Review_Panel->ActiveSelf());
    // Four stars followed by a submit is the path that stores the choice, read back below as
    // RateUS_NewShow_Pref = 1.
    mediator->Star_Pressed(4);
    mediator->Review_Submit();
    EXPECT_FALSE(mediator->Review_Panel->ActiveSelf());

    // The next run: a fresh store from the same file and a fresh mediator.
    PersistentStore::Main().Close();
    // Resetting the engine ends the old scene, so the fixture's scene pointer has to be replaced
    // below before Make is used again. The mediator's static values are restored as well, so the
    // stored file is what carries the choice over.
    Engine::Get().Reset();
    Ads_Mediator::RestoreStartValues();
    scene = Engine::Get().StartEmptyScene("Test");
    ASSERT_TRUE(PersistentStore::Main().Open((dir / "data").string(), &error)) << error;
    EXPECT_EQ(PersistentStore::Main().GetInt("RateUS_NewShow_Pref"), 1);
    Ads_Mediator* next = MakePrompt();
    // The same call opened the panel in the first run. With the stored 1 it has to leave it
    // closed.
    next->Call_Review_Request();
    EXPECT_FALSE(next->Review_Panel->ActiveSelf());
}

TEST_F(ServicesTest, DecliningStopsThePulseAtNormalSize) {
    Ads_Mediator* mediator = MakePrompt();
    SceneObject* submit = mediator->Review_SubBtn->Owner();
    mediator->ShowReviewPanel();
    mediator->Star_Pressed(2);
    EXPECT_TRUE(mediator->Review_SubBtn->interactable);
    // Fifteen frames of a sixtieth of a second are 0.25 s, halfway up to the peak at 0.5 s, so the
    // scale is near 1.1. The bound of 1.05 leaves room for a frame more or less and shows that the
    // pulse really ran.
    Frames(15);  // a quarter into the pulse
    ASSERT_GT(submit->LocalScale().x, 1.05f);
    mediator->Review_NoThanks();
    // Switching the animation off alone would leave the button at the size it had reached, so the
    // scale has to be set back to 1 as well.
    EXPECT_EQ(submit->LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(submit->Get<Animation>()->Enabled());
    // More frames pass to show that the stopped clip no longer writes the scale.
    Frames(10);
    EXPECT_EQ(submit->LocalScale(), glm::vec3(1.0f));
}

TEST_F(ServicesTest, StarColoursFollowTheNumberChosen) {
    Ads_Mediator* mediator = MakePrompt();
    struct Case {
        int star;
        int lit;
    };
    // Numbers outside 0 to 5 are included: 9 lights all five stars and -2 lights none.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{9, 5}, Case{-2, 0}}) {
        mediator->Star_Pressed(c.star);
        // The index is zero-based while the star number counts from one, so star 3 lights indices
        // 0, 1 and 2.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(mediator->Stars[std::size_t(i)]->color,
                      i < c.lit ? mediator->Highlight_StarColor : mediator->Normal_StarColor)
                << "star " << c.star << ", star number " << i + 1;
        // The number is kept as it was given, not cut to the range of the stars: after 9 the field
        // holds 9.
        EXPECT_EQ(mediator->starID, c.star);
    }
}

TEST_F(ServicesTest, RewardLineKeepsTheAmountShort) {
    Ads_Mediator* mediator = Make("Ads_Mediator")->Add<Ads_Mediator>();
    // The amount may have a fraction, as the 2.5 below shows. A whole amount has to print as "10",
    // without a decimal part.
    mediator->HandleUserEarnedReward(Reward{"coins", 10});
    mediator->HandleUserEarnedReward(Reward{"gems", 2.5});
    EXPECT_TRUE(Logged("HandleRewardedAdRewarded event received for 10 coins"));
    EXPECT_TRUE(Logged("HandleRewardedAdRewarded event received for 2.5 gems"));
}

TEST_F(ServicesTest, RewardedResultSaysWhetherOneEverLoaded) {
    Ads_Mediator* mediator = Make("Ads_Mediator")->Add<Ads_Mediator>();
    // No frame has run, so start-up has not yet requested a video and there is no ad to show.
    EXPECT_FALSE(mediator->Show_Rewarded_Video());
    EXPECT_TRUE(Logged("Ad = null"));
    Frames(1);  // start-up requests one
    // A request is now under way but nothing has loaded, so the answer is still false.
    EXPECT_FALSE(mediator->Show_Rewarded_Video());
    // Waits at most 60 frames and stops as soon as the ad has loaded; the ASSERT below reports a
    // load that never came.
    for (int i = 0; i < 60 && !mediator->Rewarded_Ad_Avalible; ++i)
        Frames(1);
    ASSERT_TRUE(mediator->Rewarded_Ad_Avalible);
    mediator->Request_Rewarded_Video();  // a new one, not loaded yet
    // The result is true although no video is shown: the new ad is not loaded yet, but an earlier
    // one was. A caller cannot take true to mean that a video is playing.
    EXPECT_TRUE(mediator->Show_Rewarded_Video());
    EXPECT_TRUE(Logged("Ad_Not_Loaded"));
}

TEST_F(ServicesTest, CollectingPaysTheConfiguredCashOnce) {
    Ads_Mediator* mediator = Make("Ads_Mediator")->Add<Ads_Mediator>();
    mediator->GetCashPanel = Make("RewardPanel");
    std::vector<CashChange> changes;
    // The listener writes into the local vector through a reference, so it has to be taken off
    // again at the end of the test.
    CashLedger::SetListener([&](const CashChange& change) { changes.push_back(change); });
    // A reward of 0 still has to report exactly one change, from 5 to 5. A reward of 30 reports 5
    // to 35.
    for (int value : {0, 30}) {
        changes.clear();
        PersistentStore::Main().SetInt("Cash", 5);
        mediator->cash_rewardValue = value;
        mediator->ShowRewardCollectPanel();
        EXPECT_TRUE(mediator->GetCashPanel->ActiveSelf());
        mediator->GetCashPanel_Collect();
        EXPECT_FALSE(mediator->GetCashPanel->ActiveSelf());
        EXPECT_EQ(PersistentStore::Main().GetInt("Cash"), 5 + value);
        // The core's cash account tells the ledger, as every writer of the cash does.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].reason, CashReason::RewardCollected);
        EXPECT_EQ(changes[0].before, 5);
        EXPECT_EQ(changes[0].after, 5 + value);
    }
    CashLedger::SetListener({});
}

TEST_F(ServicesTest, ARewardWithNoPayerIsLostAndLogged) {
    Ads_Mediator* mediator = Make("Ads_Mediator")->Add<Ads_Mediator>();
    mediator->GetCashPanel = Make("RewardPanel");
    mediator->cash_rewardValue = 30;
    PersistentStore::Main().SetInt("Cash", 5);
    // An empty payer takes the place of the core's. The panel still closes on collect, but the
    // cash stays at 5 instead of going to 35. The registration is shared, so it is put back right
    // after the call.
    RewardPayer::Register({});
    mediator->ShowRewardCollectPanel();
    mediator->GetCashPanel_Collect();
    RewardPayer::Register(&RewardCash::Pay);  // as the core registered it
    EXPECT_FALSE(mediator->GetCashPanel->ActiveSelf());
    EXPECT_EQ(PersistentStore::Main().GetInt("Cash"), 5);
    EXPECT_TRUE(Logged("No payer registered for rewards: the reward of 30 cash is lost"));
}

TEST_F(ServicesTest, CountdownBelowOneSecondCountsOneSecond) {
    SceneObject* root = Make("Ads_withDelay");
    auto* countdown = root->Add<Ads_withDelay>();
    countdown->_IntructionText = Make("Text", root)->Add<Text>();
    countdown->Ads_Timer = 0;
    countdown->Show_Ad_In_Few_Seconds();
    // The raised value is written back into the field, so later reads of Ads_Timer see 1 and not
    // the configured 0.
    EXPECT_EQ(countdown->Ads_Timer, 1);
    EXPECT_EQ(countdown->_IntructionText->GetText(), "Ad will be displayed in 0 seconds.");
    EXPECT_TRUE(
        Logged("Ads_withDelay on /Ads_withDelay: Ads_Timer 0 is below 1 second; counting 1 second "
               "instead"));
    // 90 frames are one and a half seconds, longer than the single second counted. The text has to
    // stay at 0 and not go below it, and the coroutine is still running at that point.
    Frames(90);
    EXPECT_EQ(countdown->_IntructionText->GetText(), "Ad will be displayed in 0 seconds.");
    EXPECT_TRUE(countdown->Ads_Coroutine_Obj && countdown->Ads_Coroutine_Obj->Running());
}

}  // namespace
}  // namespace bh::test
