/*
 * Turns a ScrollView into a pager: the children of its content are laid out one view apart, and
 * the content is moved until one of them fills the view. OnFirstFrame finds the parts, lays out
 * the pages and jumps to the starting one. After that the buttons, swipes and the wheel all end in
 * LerpToPage, which only sets a target, and OnFrame glides there. _currentPage is the page headed
 * for, not the one nearest during a glide, and OnFrame publishes it, counted from 1, as
 * StaticVariables::levelId.
 */
#include "menus/scroll_snap_rect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/static_variables.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/reflection.h"
#include "engine/storage.h"
#include "engine/timing.h"
#include "engine/ui.h"

namespace bh {

constexpr float kRestDistanceSquared = 0.25f;  // within half a unit the glide is over

// ---- page arithmetic

glm::vec2 ScrollSnapRect::PageAnchor(int index, int size, int pageCount, bool horizontal) {
    // Anchors are measured from the middle of the content. Three pages of size 100 give a total of
    // 300 and x = -100, 0 and 100 in a row; in a column y = 100, 0 and -100, so the first page is
    // on top.
    const int total = size * pageCount;
    if (horizontal) return glm::vec2(float(index * size + size / 2 - total / 2), 0.0f);
    return glm::vec2(0.0f, float(total / 2 - size / 2 - index * size));
}

int ScrollSnapRect::NearestPage(const std::vector<glm::vec2>& positions, glm::vec2 at,
                                int fallback) {
    // The fallback comes back only for an empty list. On a tie the lower page wins, since only a
    // strictly smaller distance replaces the best.
    int nearest = fallback;
    float best = 0.0f;
    for (int i = 0; i < int(positions.size()); i++) {
        glm::vec2 d = positions[std::size_t(i)] - at;
        float distance = glm::dot(d, d);
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

int ScrollSnapRect::SwipeResult(float seconds, float difference, float maxSeconds, int minDistance,
                                int maxDistance) {
    // Both distance limits are exclusive: with limits of 100 and 800, a quick drag of 250 turns a
    // page, but one of exactly 100 or 800 does not.
    const float distance = std::abs(difference);
    const bool flick =
        seconds < maxSeconds && float(minDistance) < distance && distance < float(maxDistance);
    if (!flick) return 0;
    return difference > 0.0f ? 1 : -1;
}

int ScrollSnapRect::WheelPages(glm::vec2 notches, bool horizontal) {
    // Rolling away from the player shows what comes before; a sideways roll of a row shows
    // what lies that way.
    const float toward = horizontal ? (notches.x != 0.0f ? notches.x : -notches.y) : -notches.y;
    // Rounds to whole pages: a vertical roll of -2 gives 2 pages forward, one of 0.4 gives none.
    // The clamp keeps the value within the range of an int, also after the current page is added.
    return int(std::lround(std::clamp(toward, -1e6f, 1e6f)));
}

// ---- start-up

void ScrollSnapRect::OnFirstFrame() {
    // LevelPrefs counts from 1 and pages from 0, so a stored 3 opens page 2. This replaces
    // whatever startingPage held, and SetPage clamps a value without a page, such as -1 for a
    // stored 0.
    startingPage = PersistentStore::Main().GetInt(StaticVariables::LevelPrefs) - 1;
    if (!FindParts()) {
        // Leaves before the layout, which would dereference the missing parts.
        SetEnabled(false);
        return;
    }
    _pageCount = _container->Owner()->ChildCount();
    _horizontal = true;
    // Two equal flags do not tell a direction, so a row is assumed; when they differ, the
    // horizontal flag decides.
    if (_scrollRectComponent->horizontal == _scrollRectComponent->vertical)
        Log::Warning(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    else
        _horizontal = _scrollRectComponent->horizontal;
    _lerp = false;
    // Needs _pageCount and _horizontal from above, and must run before SetPage, which does nothing
    // while _pagePositions is empty.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    // Stands only until OnFrame writes the number of the current page over it.
    StaticVariables::levelId = 1;
    ListenTo(nextButton, "ScrollSnapRect.NextScreen");
    ListenTo(prevButton, "ScrollSnapRect.PreviousScreen");
}

bool ScrollSnapRect::FindParts() {
    _scrollRectComponent = Owner()->Get<ScrollView>();
    _scrollRectRect = Owner()->Get<RectTransform>();
    if (_scrollRectComponent) _container = _scrollRectComponent->content;
    if (_scrollRectComponent && _scrollRectRect && _container) return true;
    Log::Error("ScrollSnapRect on " + Owner()->Path() +
               " needs a ScrollView with content and a RectTransform on its object; paging is off");
    return false;
}

void ScrollSnapRect::ListenTo(const Ref<SceneObject>& button, const char* operation) {
    // A pager may do without buttons, so an unset one is no reason for a warning.
    if (!button) return;
    Button* widget = button->Get<Button>();
    if (!widget) {
        Log::Warning("ScrollSnapRect on " + Owner()->Path() + ": " + button->Path() +
                     " has no Button to page with");
        return;
    }
    EventBinding click;
    click.target = Owner();
    click.call = operation;
    // Appended, so handlers already on the button stay. Hooking the same button twice would turn
    // two pages per click.
    widget->onClick.push_back(click);
}

void ScrollSnapRect::SetPagePositions() {
    const glm::vec2 view = _scrollRectRect->Size();
    const int size = int(_horizontal ? view.x : view.y);
    const int total = size * _pageCount;
    // A drag as long as a whole page is not a flick; OnEndDrag then settles on the nearest page.
    _fastSwipeThresholdMaxLimit = size;
    _container->sizeDelta =
        _horizontal ? glm::vec2(float(total), 0.0f) : glm::vec2(0.0f, float(total));
    _container->anchoredPosition =
        _horizontal ? glm::vec2(float(total / 2), 0.0f) : glm::vec2(0.0f, float(total / 2));
    _pagePositions.clear();
    for (int i = 0; i < _pageCount; i++) {
        glm::vec2 anchor = PageAnchor(i, size, _pageCount, _horizontal);
        SceneObject* page = _container->Owner()->Child(i);
        if (RectTransform* rect = page->Get<RectTransform>())
            rect->anchoredPosition = anchor;
        else
            Log::Warning("ScrollSnapRect: page " + page->Path() + " has no RectTransform");
        // The content moves opposite to the page it shows: a page anchored at x = 100 is in view
        // with the content at -100. An entry is added even for a page without a RectTransform, so
        // that entry i remains page i.
        _pagePositions.push_back(-anchor);
    }
}

// ---- pages

int ScrollSnapRect::ClampPage(int aPageIndex) const {
    // Without pages the upper bound would be -1, and std::clamp requires that it is not below the
    // lower one.
    return std::clamp(aPageIndex, 0, std::max(_pageCount - 1, 0));
}

// Jumps without a glide and leaves _lerp alone, which is why OnFirstFrame clears that flag first.
void ScrollSnapRect::SetPage(int aPageIndex) {
    if (_pagePositions.empty()) return;  // no pages: nothing to show
    aPageIndex = ClampPage(aPageIndex);
    _container->anchoredPosition = _pagePositions[std::size_t(aPageIndex)];
    _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = ClampPage(aPageIndex);
    _lerpTo = _pagePositions[std::size_t(aPageIndex)];
    _lerp = true;
    // Changes before the content has moved, so two quick taps on Next from page 2 head for page 4.
    _currentPage = aPageIndex;
}

void ScrollSnapRect::NextScreen() {
    // On the last page the clamp makes this a glide to the same page; the sound plays all the
    // same.
    LerpToPage(_currentPage + 1);
    PlaySwipeSound();
}

void ScrollSnapRect::PreviousScreen() {
    LerpToPage(_currentPage - 1);
    PlaySwipeSound();
}

void ScrollSnapRect::PlaySwipeSound() {
    AudioSource* source = SoundSource ? SoundSource->Get<AudioSource>() : nullptr;
    if (!source) {
        Log::Warning("ScrollSnapRect on " + Owner()->Path() + " has no SoundSource to swipe with");
        return;
    }
    source->PlayOneShot(SwipeSound, 1.0f);
}

int ScrollSnapRect::GetNearestPage() const {
    return NearestPage(_pagePositions, _container->anchoredPosition, _currentPage);
}

// ---- page icons

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
    if (!_showPageSelection) return;
    // Icons are found by page index, so their number has to match the pages exactly.
    if (!pageSelectionIcons || pageSelectionIcons->ChildCount() != _pageCount) {
        Log::Warning("Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
        return;
    }
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (int i = 0; i < _pageCount; i++) {
        Image* image = pageSelectionIcons->Child(i)->Get<Image>();
        if (!image)
            Log::Warning("Page selection icon at position " + std::to_string(i) +
                         " is missing Image component");
        // An icon without an Image still takes a place, as an empty reference, so that the later
        // icons keep their page numbers.
        _pageSelectionImages.emplace_back(image);
    }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    // Glides and drags call this frame after frame; the sprites are touched only when the nearest
    // page changes.
    if (_previousPageSelectionIndex == aPageIndex) return;
    auto show = [this](int index, const std::shared_ptr<Sprite>& sprite) {
        if (index < 0 || index >= int(_pageSelectionImages.size())) return;
        Image* image = _pageSelectionImages[std::size_t(index)].get();
        if (!image) return;  // reported when the icons were gathered
        image->sprite = sprite;
        image->SetNativeSize();
    };
    if (_previousPageSelectionIndex >= 0) show(_previousPageSelectionIndex, unselectedPage);
    show(aPageIndex, selectedPage);
    _previousPageSelectionIndex = aPageIndex;
}

// ---- every frame

void ScrollSnapRect::OnFrame() {
    if (_lerp) {
        // The share of the remaining way covered in this frame: a rate of 10 and a frame of 0.02 s
        // give 0.2, so 100 units left become 80. The limit of 1 keeps a long frame from
        // overshooting the page.
        const float t = std::min(decelerationRate * Time::DeltaTime(), 1.0f);
        glm::vec2 at = glm::mix(_container->anchoredPosition, _lerpTo, t);
        const glm::vec2 left = _lerpTo - at;
        // Covering a share of the rest each time only creeps towards the target, so the last half
        // unit is jumped to end the glide.
        if (glm::dot(left, left) < kRestDistanceSquared) {
            at = _lerpTo;
            _lerp = false;
            _scrollRectComponent->velocity = glm::vec2(0.0f);  // its own inertia stops too
        }
        _container->anchoredPosition = at;
        if (_showPageSelection) SetPageSelection(GetNearestPage());
    }
    StaticVariables::levelId = _currentPage + 1;
}

// ---- dragging

void ScrollSnapRect::OnBeginDrag(const PointerEvent&) {
    // The drag takes over from a running glide, which would otherwise pull the content back each
    // frame.
    _lerp = false;
    _dragging = false;
}

void ScrollSnapRect::OnDrag(const PointerEvent&) {
    if (!_dragging) {
        _dragging = true;
        // Time and position are taken at the first OnDrag, not at OnBeginDrag. Unscaled time keeps
        // the swipe's length right when the game's time scale is not 1.
        _timeStamp = Time::UnscaledTime();
        _startPosition = _container->anchoredPosition;
        return;
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::OnEndDrag(const PointerEvent&) {
    const glm::vec2 at = _container->anchoredPosition;
    // Positive means towards the next page in both directions: a row whose content goes from x =
    // 100 to -50 gives 150, and so does a column whose content rises from y = 0 to 150.
    const float difference = _horizontal ? _startPosition.x - at.x : -(_startPosition.y - at.y);
    const float seconds = float(Time::UnscaledTime() - _timeStamp);
    const int swipe = SwipeResult(seconds, difference, fastSwipeThresholdTime,
                                  fastSwipeThresholdDistance, _fastSwipeThresholdMaxLimit);
    if (swipe > 0)
        NextScreen();
    else if (swipe < 0)
        PreviousScreen();
    else
        LerpToPage(GetNearestPage());
    _dragging = false;
}

// ---- the mouse wheel

void ScrollSnapRect::OnScroll(const PointerEvent& e) {
    // The wheel nudged the content; a page turn from the page shown (or glided to) puts it back
    // on a page. During a drag the release decides.
    if (!_scrollRectComponent || _scrollRectComponent->IsDragging()) return;
    const int before = _currentPage;
    LerpToPage(_currentPage + WheelPages(e.scrollDelta, _horizontal));
    // LerpToPage clamps, so a roll past either end keeps the page and stays silent, though the
    // content still glides back into place.
    if (_currentPage != before) PlaySwipeSound();
}

void ScrollSnapRect::Bind(ClassBinder<ScrollSnapRect>& b) {
    using S = ScrollSnapRect;
    // ListenTo hooks the buttons to NextScreen and PreviousScreen by name, so those two strings
    // must match the ones given in OnFirstFrame.
    b.Field("startingPage", &S::startingPage)
        .Field("fastSwipeThresholdTime", &S::fastSwipeThresholdTime)
        .Field("fastSwipeThresholdDistance", &S::fastSwipeThresholdDistance)
        .Field("decelerationRate", &S::decelerationRate)
        .Field("prevButton", &S::prevButton)
        .Field("nextButton", &S::nextButton)
        .Field("unselectedPage", &S::unselectedPage)
        .Field("selectedPage", &S::selectedPage)
        .Field("pageSelectionIcons", &S::pageSelectionIcons)
        .Field("SoundSource", &S::SoundSource)
        .Field("SwipeSound", &S::SwipeSound)
        .Operation("NextScreen", &S::NextScreen)
        .Operation("PreviousScreen", &S::PreviousScreen);
}

}  // namespace bh
