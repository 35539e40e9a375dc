// The level pager: its page arithmetic, and the swipe sound, which only a flick, a page button
// or a wheel page turn plays.
#include <unistd.h>

#include <filesystem>

#include "core/static_variables.h"
#include "engine_fixture.h"
#include "menus/menu_classes.h"
#include "menus/scroll_snap_rect.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace bh::test {
namespace {

// Checks the level pager in two layers. The first tests call its static functions with plain
// numbers: where a page sits, which page is nearest, whether a drag is a flick and how many pages
// the wheel turns. The later ones build a real pager under a canvas, send it pointer events or
// button calls, let frames run until it settles, and then compare the shared level id, the content
// position and the recorded sounds. The stored "Levels" number must be written before the pager's
// first frame, because that is where the starting page comes from.
TEST(MenusPagerArithmetic, PagesSitEdgeToEdgeAroundTheContentCentre) {
    struct Case {
        int index, size, count;
        bool horizontal;
        glm::vec2 anchor;
    };
    // Anchors are measured from the middle of the content. Page 3 of ten, 800 wide, has its centre
    // at 3 * 800 + 400 = 2800, and half the content is 4000, which gives -1200. With an odd size
    // the halves are cut to whole numbers: for two pages of 801, 400 - 801 is -401 and 1201 - 801
    // is 400. Upright pagers run downwards, so their first page has the positive y.
    const Case cases[] = {
        {0, 800, 10, true, {-3600, 0}}, {3, 800, 10, true, {-1200, 0}},
        {9, 800, 10, true, {3600, 0}},  {0, 801, 3, true, {-801, 0}},
        {2, 801, 3, true, {801, 0}},    {0, 801, 2, true, {-401, 0}},  // halves round to zero
        {1, 801, 2, true, {400, 0}},    {0, 200, 3, false, {0, 200}},
        {2, 200, 3, false, {0, -200}},  {0, 0, 0, true, {0, 0}},
    };
    for (const Case& c : cases) {
        glm::vec2 got = ScrollSnapRect::PageAnchor(c.index, c.size, c.count, c.horizontal);
        EXPECT_EQ(got, c.anchor) << "page " << c.index << " of " << c.count << ", size " << c.size;
    }
}

TEST(MenusPagerArithmetic, NearestPageTakesTheLowestIndexOnATie) {
    // These are content positions, not page positions: the content moves left to show later pages,
    // so x falls as the index rises.
    const std::vector<glm::vec2> pages = {{400, 0}, {0, 0}, {-400, 0}};
    EXPECT_EQ(ScrollSnapRect::NearestPage(pages, {390, 0}, 2), 0);
    // Both axes count in the distance, but 30 units of height change little here: page 1 is about
    // 153 away and page 2 about 252.
    EXPECT_EQ(ScrollSnapRect::NearestPage(pages, {-150, 30}, 0), 1);
    EXPECT_EQ(ScrollSnapRect::NearestPage(pages, {200, 0}, 2), 0);  // half way: the lower one
    EXPECT_EQ(ScrollSnapRect::NearestPage(pages, {-900, 0}, 0), 2);
    EXPECT_EQ(ScrollSnapRect::NearestPage({}, {0, 0}, 7), 7);  // no pages: the current page
}

TEST(MenusPagerArithmetic, OnlyAQuickMediumDragIsAFlick) {
    struct Case {
        float seconds, difference;
        int result;
        const char* label;
    };
    // The limits passed below are 0.3 seconds, a shortest flick of 100 and a page of 800, and all
    // three are exclusive: a drag that exactly meets one of them is no flick. The sign of the
    // difference gives the direction, positive for later pages.
    const Case cases[] = {
        {0.2f, 150, 1, "quick, towards later pages"},
        {0.2f, -150, -1, "quick, towards earlier pages"},
        {0.5f, 150, 0, "slow"},
        {0.3f, 150, 0, "exactly the time limit"},
        {0.2f, 100, 0, "exactly the shortest flick"},
        {0.2f, 90, 0, "too short"},
        {0.2f, 800, 0, "a whole page"},
        {0.2f, 900, 0, "longer than a page"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollSnapRect::SwipeResult(c.seconds, c.difference, 0.3f, 100, 800), c.result)
            << c.label;
    // A flick that somehow moved nothing counts as one backwards.
    EXPECT_EQ(ScrollSnapRect::SwipeResult(0.1f, 0.0f, 0.3f, -1, 800), -1);
}

TEST(MenusPagerArithmetic, EachWheelNotchTurnsOnePageAsTheViewScrolls) {
    struct Case {
        glm::vec2 notches;
        bool horizontal;
        int pages;
    };
    // Scrolling down, a negative y, leads to later pages, while a sideways notch counts with its
    // own sign and only for a horizontal pager. Fractions go to the nearest whole page, so 0.4
    // turns none and -0.6 turns one. Huge values are held at a million pages.
    const Case cases[] = {
        {{0, -1}, true, 1},   {{0, 1}, true, -1},    {{0, -12}, true, 12},
        {{0, 3}, true, -3},   {{2, 0}, true, 2},     {{-1, 0}, true, -1},
        {{0, -1}, false, 1},  {{0, 2}, false, -2},   {{3, 0}, false, 0},
        {{0, 0.4f}, true, 0}, {{0, -0.6f}, true, 1}, {{0, 1e9f}, true, -1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollSnapRect::WheelPages(c.notches, c.horizontal), c.pages)
            << "notches (" << c.notches.x << ", " << c.notches.y << ")"
            << (c.horizontal ? " sideways" : " upright");
}

// Ten pages 800 units wide in the middle of the screen, a sound source beside them.
class MenusPagerTest : public EngineTest {
  protected:
    void SetUp() override {
        RegisterUi();
        RegisterAnimationAndMedia();
        RegisterMenuClasses();
        EngineTest::SetUp();
        // The interface and audio systems are shared by all tests, so leftovers from an earlier
        // pager or its sounds are cleared before a new one is built.
        UiSystem::Get().Reset();
        AudioSystem::Get().Reset();
        char pattern[] = "/tmp/bh-menus-pager-XXXXXX";
        dir = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open(dir.string(), &error)) << error;
    }
    void TearDown() override {
        EngineTest::TearDown();
        PersistentStore::Main().Close();
        std::filesystem::remove_all(dir);
    }

    void Build(int levels) {
        // Written before anything is built: the pager picks its first page from this number in the
        // frame run at the end.
        PersistentStore::Main().SetInt("Levels", levels);
        SceneObject* canvas = Make("Canvas");
        canvas->Add<Canvas>();
        canvas->Add<RectTransform>();
        SceneObject* view = Make("Pager", canvas);
        auto* rect = view->Add<RectTransform>();
        // The view's width of 800 sets the distance between pages. The pages themselves are only
        // 600 wide, so a step taken from their own size would show up in the expected positions.
        rect->sizeDelta = {800, 400};
        SceneObject* contentObject = Make("Content", view);
        content = contentObject->Add<RectTransform>();
        // Both anchors lie on the horizontal middle of the view, so the content's x is its offset
        // from that centre and can be compared directly with the page anchors.
        content->anchorMin = {0.5f, 0.0f};
        content->anchorMax = {0.5f, 1.0f};
        for (int i = 0; i < 10; ++i) {
            SceneObject* page = Make("Page" + std::to_string(i + 1), contentObject);
            page->Add<RectTransform>()->sizeDelta = {600, 300};
            page->Add<Image>();
        }
        auto* scroll = view->Add<ScrollView>();
        scroll->content = content;
        scroll->vertical = false;
        // Without inertia the view does not coast after the release, so the place where the
        // content comes to rest is the pager's choice.
        scroll->inertia = false;
        SceneObject* sound = Make("Sound");
        sound->Add<AudioSource>();
        pager = view->Add<ScrollSnapRect>();
        pager->SoundSource = sound;
        pager->SwipeSound = std::make_shared<AudioClip>(AudioClip{"swipe", 0.3f, false, {}});
        Frames(1);
    }
    // A drag from the middle of the pager, one move per frame, then the release.
    void Drag(float dx, float seconds) {
        const glm::vec2 from(640, 360);
        // Turns the duration into frames at sixty a second, rounded to the nearest: 0.2 seconds
        // gives 12 moves, 0.5 gives 30. It must come to at least one step for the drag to have any
        // moves.
        const int steps = int(seconds * 60.0f + 0.5f);
        UiSystem::Get().HandlePointerDown(from);
        for (int i = 1; i <= steps; ++i) {
            UiSystem::Get().HandlePointerMove(from + glm::vec2(dx * float(i) / float(steps), 0));
            Frames(1);
        }
        UiSystem::Get().HandlePointerUp(from + glm::vec2(dx, 0));
        // A second and a half at that rate, to let the content finish its slide before the caller
        // reads its position.
        Frames(90);
    }
    int Swipes() const {
        int n = 0;
        // Counts only one-shot plays of the swipe clip from the "/Sound" object, over everything
        // recorded since the audio system was last reset.
        for (const AudioEvent& e : AudioSystem::Get().Played())
            if (e.clip == "swipe" && e.oneShot && e.objectPath == "/Sound") ++n;
        return n;
    }
    float ContentX() const { return content->anchoredPosition.x; }

    std::filesystem::path dir;
    RectTransform* content = nullptr;
    ScrollSnapRect* pager = nullptr;
};

TEST_F(MenusPagerTest, OnlyFlicksAndPageButtonsPlayTheSwipeSound) {
    struct Case {
        float dx, seconds;
        int level;
        int swipes;
        const char* label;
    };
    // Each row starts on level 4's page (content at 1200).
    const Case cases[] = {
        {-150, 0.2f, 5, 1, "a quick flick to the left pages on"},
        {150, 0.2f, 3, 1, "a quick flick to the right pages back"},
        {-150, 0.5f, 4, 0, "the same drag, slowly, settles back"},
        {-900, 0.2f, 5, 0, "a drag longer than a page settles on the nearest page"},
        {-60, 0.1f, 4, 0, "a short nudge settles back"},
    };
    // Each row gets a reset engine, a new scene and an empty sound record, so neither the previous
    // pager nor its swipes count towards this one. The store stays open, and Build writes the
    // starting level again.
    for (const Case& c : cases) {
        Engine::Get().Reset();
        scene = Engine::Get().StartEmptyScene("Test");
        AudioSystem::Get().Reset();
        Build(4);
        ASSERT_FLOAT_EQ(ContentX(), 1200.0f) << c.label;
        Drag(c.dx, c.seconds);
        // For the drag of -900 the content goes from 1200 to about 300, and the nearest page
        // position is 400, level 5. It pages on by nearness and not as a flick, so no sound is
        // expected.
        EXPECT_EQ(StaticVariables::levelId, c.level) << c.label;
        EXPECT_EQ(Swipes(), c.swipes) << c.label;
        // Half of the ten pages is 4000 and half of one page 400. Level 5 therefore rests at -4 *
        // 800 - 400 + 4000 = 400.
        EXPECT_FLOAT_EQ(ContentX(), float(-(c.level - 1) * 800 - 400 + 4000)) << c.label;
    }
}

TEST_F(MenusPagerTest, NextOnTheLastPageStaysThereWithTheSound) {
    Build(10);
    EXPECT_EQ(StaticVariables::levelId, 10);
    // There is no page after the tenth, so level and position stay as they are, but the button
    // still plays its sound.
    pager->NextScreen();
    Frames(60);
    EXPECT_EQ(StaticVariables::levelId, 10);
    EXPECT_FLOAT_EQ(ContentX(), -3600.0f);
    EXPECT_EQ(Swipes(), 1);
    // The count runs on from the press before, so this page turn makes it two.
    pager->PreviousScreen();
    Frames(60);
    EXPECT_EQ(StaticVariables::levelId, 9);
    EXPECT_EQ(Swipes(), 2);
}

TEST_F(MenusPagerTest, AMissingOrOutOfRangeStartClampsToThePages) {
    Build(0);  // "Levels" 0: the first page
    EXPECT_EQ(StaticVariables::levelId, 1);
    EXPECT_FLOAT_EQ(ContentX(), 3600.0f);
    // Drops the first pager so that the second Build starts in an empty scene; the level number it
    // stores replaces the 0.
    Engine::Get().Reset();
    scene = Engine::Get().StartEmptyScene("Test");
    Build(25);  // beyond the pages: the last one
    EXPECT_EQ(StaticVariables::levelId, 10);
    EXPECT_FLOAT_EQ(ContentX(), -3600.0f);
}

TEST_F(MenusPagerTest, APagerWithoutItsScrollViewSaysSoAndStaysIdle) {
    PersistentStore::Main().SetInt("Levels", 3);
    SceneObject* canvas = Make("Canvas");
    canvas->Add<Canvas>();
    SceneObject* view = Make("Pager", canvas);
    // The object has its rectangle but no ScrollView, which is one of the things the pager asks
    // for.
    view->Add<RectTransform>();
    auto* lonely = view->Add<ScrollSnapRect>();
    // Differs from the stored 3 on purpose: if the idle pager still picked a page, the 7 would be
    // overwritten.
    StaticVariables::levelId = 7;
    Frames(3);
    EXPECT_TRUE(
        Logged("ScrollSnapRect on /Canvas/Pager needs a ScrollView with content and a "
               "RectTransform on its object; paging is off"));
    EXPECT_FALSE(lonely->Enabled());
    EXPECT_EQ(StaticVariables::levelId, 7);
}

}  // namespace
}  // namespace bh::test
