#pragma once
// The level pager: turns a scroll view into pages laid edge to edge (one level card each) that
// always come to rest exactly on one page. A quick flick or the previous/next buttons move one
// page with a swipe sound; a slow drag settles on the nearest page. A row of icons marks the
// current page, and levelId always names the level of the page on screen (or glided to). The
// mouse wheel turns pages too, one a notch, so the view never rests between two cards.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {

class ScrollSnapRect : public Behaviour {
  public:
    int startingPage = 0;  // replaced on the first frame by the page of the highest level
    float fastSwipeThresholdTime = 0.3f;   // unscaled seconds
    int fastSwipeThresholdDistance = 100;  // UI units along the paging axis
    float decelerationRate = 10.0f;        // speed factor of the glide, per second
    Ref<SceneObject> prevButton;
    Ref<SceneObject> nextButton;
    std::shared_ptr<Sprite> unselectedPage;
    std::shared_ptr<Sprite> selectedPage;
    Ref<SceneObject> pageSelectionIcons;  // one child per page, each with an Image
    Ref<SceneObject> SoundSource;
    std::shared_ptr<AudioClip> SwipeSound;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent&) override;
    void OnEndDrag(const PointerEvent&) override;
    void OnScroll(const PointerEvent& e) override;

    void NextScreen();
    void PreviousScreen();

    // Page arithmetic. The anchored position of page `index` of `pageCount` pages `size` units
    // long: pages sit edge to edge around the content's centre (whole units, halves rounded
    // toward zero). The content position that centres a page is its negation.
    static glm::vec2 PageAnchor(int index, int size, int pageCount, bool horizontal);
    // The index of the position nearest `at` (the lowest index on a tie); `fallback` for none.
    static int NearestPage(const std::vector<glm::vec2>& positions, glm::vec2 at, int fallback);
    // What the end of a drag does: +1 next page, -1 previous page, 0 settle on the nearest.
    // `difference` is how far the content moved toward later pages.
    static int SwipeResult(float seconds, float difference, float maxSeconds, int minDistance,
                           int maxDistance);
    // Pages the wheel turns (positive: toward later pages), one a whole notch, the same way the
    // scroll view moves its content for those notches.
    static int WheelPages(glm::vec2 notches, bool horizontal);

    static void Bind(ClassBinder<ScrollSnapRect>& b);

  private:
    bool FindParts();
    void ListenTo(const Ref<SceneObject>& button, const char* operation);
    void SetPagePositions();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    int GetNearestPage() const;
    int ClampPage(int aPageIndex) const;
    void PlaySwipeSound();

    int _fastSwipeThresholdMaxLimit = 0;
    Ref<ScrollView> _scrollRectComponent;
    Ref<RectTransform> _scrollRectRect;
    Ref<RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    glm::vec2 _lerpTo{0.0f};
    std::vector<glm::vec2> _pagePositions;
    bool _dragging = false;
    double _timeStamp = 0.0;  // unscaled time; double so long sessions keep the precision
    glm::vec2 _startPosition{0.0f};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<Ref<Image>> _pageSelectionImages;
};

}  // namespace bh
