/*
 * Implements a scroll view that draws its own bars and a tab view that swaps pages, both as
 * built-in classes whose handlers are registered by selector name. The scroll position is kept
 * only in the clip view's bounds origin; bar geometry is worked out afresh from it for drawing and
 * for each mouse event, so the two agree. Changes of size, document or wanted bars end in Tile,
 * which chooses the bars, frames the clip view and clamps the scroll. In the tab view, choosing an
 * item goes through Select, which puts its page on show and then tells the delegate.
 */
#include "Platform/Native/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Notification.h"
#include "Platform/Native/ViewInternal.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeScrollView() { return new CScrollView; }
CObject* MakeTabView() { return new CTabView; }
CObject* MakeTabViewItem() { return new CTabViewItem; }

// Scroll bars. Their parts are laid out top-down from the scroll view's
// top-left corner, as drawn; offsets count from the document's top and left.
const double kMinThumbLength = 20;
// Left free on both sides of the thumb and at both ends of its track; drawing and dragging must
// use the same value.
const double kThumbInset = 3;
// Names both the method added to the class and the selector given to AddObserver, so the two
// cannot drift apart.
const char* const kDocumentFrameChanged = "documentFrameDidChange:";

// Place and scroll state of one bar. The thumb also stays empty when the track is too short to
// hold its insets.
struct SBar {
  SBox track;            // the whole bar; empty when not shown
  SBox thumb;            // empty when the document fits
  double overflow = 0;   // how far the document scrolls along the bar
  // Filled in for a hidden bar as well, because scrolling one way passes the other way's offset
  // along unchanged.
  double offset = 0;     // how far it is scrolled now
  double page = 0;       // how far a press in the track scrolls
};

struct SScrollLayout {
  SBox clip;
  SBar vertical, horizontal;
};

// Asking for the document goes through ClipView, so the first call on a new scroll view creates
// its clip view and tiles it, even through this const pointer.
NSize DocumentSize(const CScrollView* scrollView) {
  CView* document = DocumentView(scrollView);
  return document != nullptr ? Frame(document).size : NSize{};
}

// How far the clip view shows the document down from its top: a bottom-up
// clip view's origin counts up from the document's bottom.
double TopOffset(CView* clip, double documentHeight) {
  // With a document 500 high and 200 visible, a bottom-up origin of 300 gives a top offset of 0,
  // and an origin of 0 gives 300, the end of the document.
  const NRect visible = Bounds(clip);
  if (IsFlipped(clip)) return visible.origin.y;
  return std::max(0.0, documentHeight - visible.size.height) - visible.origin.y;
}

// The lower bound wins: a negative `high` still gives 0.
double Clamp(double value, double high) { return std::max(0.0, std::min(high, value)); }

// Which bars stand in the scroll view: asked for and, with autohiding, needed
// beside the room the other bar leaves.
void ChooseScrollers(const CScrollView* scrollView, bool* vertical, bool* horizontal) {
  const NSize size = Bounds(scrollView).size;
  const NSize document = DocumentSize(scrollView);
  // Take a 100 by 100 view with both bars asked for and a document 150 wide and 100 high. The
  // first pass finds the height sufficient and turns on only the horizontal bar; the second sees
  // the height that bar takes up and turns on the vertical one too. Without autohiding, a bar
  // stands whenever it is asked for.
  const bool autohides = scrollView->autohidesScrollers;
  *vertical = *horizontal = false;
  // A second pass settles a bar that the other one's room made necessary.
  for (int pass = 0; pass < 2; ++pass) {
    *vertical = scrollView->hasVerticalScroller &&
                (!autohides || document.height > size.height - (*horizontal ? kScrollerWidth : 0));
    *horizontal = scrollView->hasHorizontalScroller &&
                  (!autohides || document.width > size.width - (*vertical ? kScrollerWidth : 0));
  }
}

// Fills in everything but the track, which the caller must set first because the thumb is measured
// against it.
void LayOutBar(SBar& bar, bool vertical, double visible, double document, double offset, double line) {
  bar.overflow = std::max(0.0, document - visible);
  bar.offset = Clamp(offset, bar.overflow);
  // A page keeps one line of the old view in sight: 200 visible with lines of 16 scrolls 184. In a
  // very short view it is still at least one line.
  bar.page = std::max(line, visible - line);
  const double room = (vertical ? bar.track.height : bar.track.width) - 2 * kThumbInset;
  // Leaves the thumb empty, and keeps the divisions below from meeting a zero overflow or document
  // length.
  if (bar.overflow <= 0 || room <= 0) return;
  // The thumb's share of the room is the visible share of the document, but no less than the
  // minimum length. The room is applied last, so a tiny track shortens the thumb below that
  // minimum.
  const double length = std::min(room, std::max(kMinThumbLength, room * visible / document));
  // For 200 visible of 800 in a track of 206, the room is 200, the thumb 50 and the overflow 600.
  // An offset of 300 then puts the thumb at 3 + 150 * 300 / 600 = 78. ScrollViewMouseDragged
  // inverts this formula, so change both together.
  const double start = kThumbInset + (room - length) * bar.offset / bar.overflow;
  bar.thumb = vertical ? SBox{bar.track.x + kThumbInset, bar.track.y + start, bar.track.width - 2 * kThumbInset, length}
                       : SBox{bar.track.x + start, bar.track.y + kThumbInset, length, bar.track.height - 2 * kThumbInset};
}

// Takes the choice of bars as arguments so that Tile can lay out a choice it has not stored yet;
// CurrentLayout passes the stored one.
SScrollLayout LayOut(const CScrollView* scrollView, bool vertical, bool horizontal) {
  SScrollLayout layout;
  const NSize size = Bounds(scrollView).size;
  // Comes before clipView is read below, since this call may be what creates the clip view.
  const NSize document = DocumentSize(scrollView);
  CView* clip = scrollView->clipView;
  // Each bar takes its thickness from the clip view, the vertical one at the right and the
  // horizontal one at the bottom. Where both stand, neither track covers the corner between them.
  const double width = std::max(0.0, size.width - (vertical ? kScrollerWidth : 0));
  const double height = std::max(0.0, size.height - (horizontal ? kScrollerWidth : 0));
  layout.clip = SBox{0, 0, width, height};
  const double top = clip != nullptr ? TopOffset(clip, document.height) : 0;
  const double left = clip != nullptr ? Bounds(clip).origin.x : 0;
  if (vertical) {
    layout.vertical.track = SBox{width, 0, kScrollerWidth, height};
    LayOutBar(layout.vertical, true, height, document.height, top, scrollView->verticalLineScroll);
  }
  if (horizontal) {
    layout.horizontal.track = SBox{0, height, width, kScrollerWidth};
    LayOutBar(layout.horizontal, false, width, document.width, left, scrollView->horizontalLineScroll);
  }
  // LayOutBar did not run for a hidden bar, yet the document may still be scrolled that way, so
  // its offset is clamped here by the same rule.
  if (!vertical) layout.vertical.offset = Clamp(top, std::max(0.0, document.height - height));
  if (!horizontal) layout.horizontal.offset = Clamp(left, std::max(0.0, document.width - width));
  return layout;
}

// Uses the bars chosen by the last Tile. The result is a snapshot: once the document scrolls, its
// offsets and thumbs are out of date.
SScrollLayout CurrentLayout(const CScrollView* scrollView) {
  return LayOut(scrollView, scrollView->showsVerticalScroller, scrollView->showsHorizontalScroller);
}

// A top-down box of the scroll view in its own coordinates.
NRect ViewRect(CScrollView* scrollView, const SBox& box) {
  const NRect bounds = Bounds(scrollView);
  // A bottom-up view needs the box's lower edge: in bounds 100 high from 0, a box at 0 with height
  // 10 gets y = 90.
  const double y = IsFlipped(scrollView) ? bounds.origin.y + box.y : MaxY(bounds) - box.y - box.height;
  return MakeRect(bounds.origin.x + box.x, y, box.width, box.height);
}

// Where an event happened, top-down from the view's top-left corner.
NPoint TopDownLocation(CView* view, CEvent* event) {
  // The null source view stands for the window, whose coordinates the event's location is in.
  const NPoint local = ConvertPoint(nullptr, LocationInWindow(event), view);
  const NRect bounds = Bounds(view);
  return MakePoint(local.x - bounds.origin.x, IsFlipped(view) ? local.y - bounds.origin.y : MaxY(bounds) - local.y);
}

// The far edges are left out, so a point on the border of two adjoining boxes falls in just one of
// them. An empty box holds no point, which makes hidden bars and missing thumbs impossible to hit.
bool InBox(const NPoint& p, const SBox& box) {
  return box.width > 0 && box.height > 0 && p.x >= box.x && p.x < box.x + box.width && p.y >= box.y &&
         p.y < box.y + box.height;
}

// Marks only the tracks of the bars that stand; the document's area is left alone.
void RedrawScrollers(CScrollView* scrollView) {
  if (!scrollView->showsVerticalScroller && !scrollView->showsHorizontalScroller) return;
  const SScrollLayout layout = CurrentLayout(scrollView);
  for (const SBar* bar : {&layout.vertical, &layout.horizontal})
    if (bar->track.width > 0) SetNeedsDisplayInRect(scrollView, ViewRect(scrollView, bar->track));
}

// Shows the document from `left` and `top` (clamped to its ends), the thumbs following.
void ScrollToOffsets(CScrollView* scrollView, double left, double top) {
  CView* clip = scrollView->clipView;
  if (clip == nullptr) return;
  const NRect visible = Bounds(clip);
  // The ends are measured with the clip view's present size, so Tile has to set the clip view's
  // frame before it calls this.
  const NSize document = DocumentSize(scrollView);
  const double overflowY = std::max(0.0, document.height - visible.size.height);
  const double x = Clamp(left, std::max(0.0, document.width - visible.size.width));
  // Turns the top offset back into a bounds origin, the reverse of TopOffset. For a document of
  // 500 with 200 visible, a top of 50 becomes 250 in a bottom-up clip view.
  const double y = IsFlipped(clip) ? Clamp(top, overflowY) : overflowY - Clamp(top, overflowY);
  // Scrolling further at either end stops here, without a needless redraw.
  if (x == visible.origin.x && y == visible.origin.y) return;
  SetBoundsOrigin(clip, MakePoint(x, y));
  RedrawScrollers(scrollView);
}

// Lays the bars and the clip view out for the scroll view's and the
// document's sizes, keeping what the clip view shows where it can.
void Tile(CScrollView* scrollView) {
  CView* clip = scrollView->clipView;
  if (clip == nullptr) return;
  bool vertical = false, horizontal = false;
  ChooseScrollers(scrollView, &vertical, &horizontal);
  // Must come before SetFrame: the top offset is read from the clip view's present height, and in
  // a bottom-up clip view it would shift with the new height.
  const SScrollLayout layout = LayOut(scrollView, vertical, horizontal);
  // Compared before the stored flags are overwritten just below.
  const bool changed = vertical != scrollView->showsVerticalScroller || horizontal != scrollView->showsHorizontalScroller;
  scrollView->showsVerticalScroller = vertical;
  scrollView->showsHorizontalScroller = horizontal;
  SetFrame(clip, ViewRect(scrollView, layout.clip));
  // The offsets are clamped again here, now against the clip view's new size, so a view that grew
  // does not show space past the document's end.
  ScrollToOffsets(scrollView, layout.horizontal.offset, layout.vertical.offset);
  // When a bar goes, its old place must be repainted too, and RedrawScrollers covers only bars
  // that now stand.
  if (changed)
    SetNeedsDisplay(scrollView, true);
  else
    RedrawScrollers(scrollView);
}

// Takes the place of the inherited resizing and does not call it, so Tile alone decides where the
// clip view goes.
void ScrollViewResized(CObject* self, Selector, CMessage&) { Tile(static_cast<CScrollView*>(self)); }

// Arrives as a notification from the document, which SetDocumentView subscribes to.
void ScrollViewDocumentFrameChanged(CObject* self, Selector, CMessage&) { Tile(static_cast<CScrollView*>(self)); }

// The observer is withdrawn before the base class takes the view apart, because a document held
// elsewhere can outlive the scroll view and go on posting frame changes.
void ScrollViewDealloc(CObject* self, Selector selector, CMessage& message) {
  RemoveObserver(self, nullptr, nullptr);
  SendSuper(self, ViewClass(), selector, message);
}

// Each bar: its track, a line along its inner edge and its thumb.
void ScrollViewDrawRect(CObject* self, Selector, CMessage&) {
  CScrollView* scrollView = static_cast<CScrollView*>(self);
  if (!scrollView->showsVerticalScroller && !scrollView->showsHorizontalScroller) return;
  cairo_t* cr = BeginTopDownDrawing(scrollView);
  if (cr == nullptr) return;
  const SScrollLayout layout = CurrentLayout(scrollView);
  const NSize size = Bounds(scrollView).size;
  // Paints the corner between the bars. With only one bar standing, one side of this box is 0 and
  // nothing shows.
  FillBox(cr, SBox{layout.clip.width, layout.clip.height, size.width - layout.clip.width,
                   size.height - layout.clip.height},
          0.94);
  for (const EScroller which : {kVerticalScroller, kHorizontalScroller}) {
    const SBar& bar = which == kVerticalScroller ? layout.vertical : layout.horizontal;
    const SBox& track = bar.track;
    if (track.width <= 0 || track.height <= 0) continue;
    FillBox(cr, track, 0.94);
    FillBox(cr, which == kVerticalScroller ? SBox{track.x, track.y, 1, track.height} : SBox{track.x, track.y, track.width, 1},
            0.8);
    const SBox& thumb = bar.thumb;
    if (thumb.width <= 0 || thumb.height <= 0) continue;
    // The thumb being held is drawn darker, which is why a press and a release both ask for a
    // redraw.
    const double grey = scrollView->draggedScroller == which ? 0.45 : 0.62;
    // Half the shorter side turns the thumb's ends into half circles.
    const double radius = std::min(thumb.width, thumb.height) / 2;
    cairo_new_sub_path(cr);
    // The four corners run clockwise from the top right, as angles grow clockwise when y points
    // down. Cairo joins each arc to the one before with a straight line, which forms the sides.
    cairo_arc(cr, thumb.x + thumb.width - radius, thumb.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, thumb.x + thumb.width - radius, thumb.y + thumb.height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, thumb.x + radius, thumb.y + thumb.height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, thumb.x + radius, thumb.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_fill(cr);
  }
  // Undoes the state saved when drawing began. The loop skips a bar with continue rather than
  // return so that this is reached.
  cairo_restore(cr);
}

// Picks the coordinate that runs along the bar, so that one piece of press and drag code serves
// both directions.
double Along(EScroller which, const NPoint& p) { return which == kVerticalScroller ? p.y : p.x; }
double ThumbStart(EScroller which, const SBox& thumb) { return which == kVerticalScroller ? thumb.y : thumb.x; }

// Scrolls the bar's way to `offset`, the other way staying.
void ScrollAlong(CScrollView* scrollView, const SScrollLayout& layout, EScroller which, double offset) {
  // The other direction's offset comes from `layout`, so the caller must pass one taken since the
  // last scroll, or that direction jumps back.
  if (which == kVerticalScroller)
    ScrollToOffsets(scrollView, layout.horizontal.offset, offset);
  else
    ScrollToOffsets(scrollView, offset, layout.vertical.offset);
}

// A press on a thumb takes hold of it; one elsewhere in a track scrolls a
// page towards the press. Presses beside the bars go on up.
void ScrollViewMouseDown(CObject* self, Selector selector, CMessage& message) {
  CScrollView* scrollView = static_cast<CScrollView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event != nullptr) {
    const NPoint p = TopDownLocation(scrollView, event);
    const SScrollLayout layout = CurrentLayout(scrollView);
    for (const EScroller which : {kVerticalScroller, kHorizontalScroller}) {
      const SBar& bar = which == kVerticalScroller ? layout.vertical : layout.horizontal;
      if (!InBox(p, bar.track)) continue;
      if (InBox(p, bar.thumb)) {
        scrollView->draggedScroller = which;
        // Remembers how far into the thumb the press fell, so the first drag event does not make
        // the thumb jump to the pointer.
        scrollView->thumbGrab = Along(which, p) - ThumbStart(which, bar.thumb);
        RedrawScrollers(scrollView);
      } else if (bar.thumb.width > 0) {
        const double direction = Along(which, p) < ThumbStart(which, bar.thumb) ? -1 : 1;
        // May run past either end; ScrollToOffsets clamps it.
        ScrollAlong(scrollView, layout, which, bar.offset + direction * bar.page);
      }
      // A press in a track ends here even if the document fits and nothing scrolls.
      return;
    }
  }
  SendSuper(self, ViewClass(), selector, message);
}

// The held thumb follows the pointer along its track.
void ScrollViewMouseDragged(CObject* self, Selector selector, CMessage& message) {
  CScrollView* scrollView = static_cast<CScrollView*>(self);
  CEvent* event = AsEvent(message.object);
  // Zero means that no thumb is held, so the drag belongs to someone else and goes on up.
  const EScroller which = static_cast<EScroller>(scrollView->draggedScroller);
  if (event == nullptr || which == 0) {
    SendSuper(self, ViewClass(), selector, message);
    return;
  }
  const SScrollLayout layout = CurrentLayout(scrollView);
  const SBar& bar = which == kVerticalScroller ? layout.vertical : layout.horizontal;
  const double thumbLength = which == kVerticalScroller ? bar.thumb.height : bar.thumb.width;
  // ThumbStart is given the track here, which yields the track's own start; the inset then gives
  // the thumb's first possible place.
  const double trackStart = ThumbStart(which, bar.track) + kThumbInset;
  // How far the thumb can move. It is recomputed for each event, so a document that changes size
  // during the drag is followed.
  const double travel = (which == kVerticalScroller ? bar.track.height : bar.track.width) - 2 * kThumbInset - thumbLength;
  // A thumb that fills its track cannot move, and would make the division below one by zero.
  if (travel <= 0) return;
  const double start = Along(which, TopDownLocation(scrollView, event)) - scrollView->thumbGrab;
  // With the track of 206 and thumb of 50 used for LayOutBar, travel is 150; a thumb start of 78
  // gives (78 - 3) / 150 * 600 = 300. Dragging past an end gives a value outside the range, which
  // ScrollToOffsets clamps.
  ScrollAlong(scrollView, layout, which, (start - trackStart) / travel * bar.overflow);
}

// Ends a drag begun in ScrollViewMouseDown, leaving the document where it was scrolled. A release
// with no thumb held goes on up.
void ScrollViewMouseUp(CObject* self, Selector selector, CMessage& message) {
  CScrollView* scrollView = static_cast<CScrollView*>(self);
  if (scrollView->draggedScroller == 0) {
    SendSuper(self, ViewClass(), selector, message);
    return;
  }
  scrollView->draggedScroller = 0;
  RedrawScrollers(scrollView);
}

// The wheel over the bars scrolls lines down the document, or along it with
// Shift. Over the document it goes on up: what the document leaves of it is
// its owner's to use (the toolkit's panes scroll for it themselves).
void ScrollViewScrollWheel(CObject* self, Selector selector, CMessage& message) {
  CScrollView* scrollView = static_cast<CScrollView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  const SScrollLayout layout = CurrentLayout(scrollView);
  if (InBox(TopDownLocation(scrollView, event), layout.clip)) {
    SendSuper(self, ViewClass(), selector, message);
    return;
  }
  // A positive wheel delta means up, while line counts here run down the document, hence the minus
  // sign.
  const double lines = -DeltaY(event) * kLinesPerWheelNotch;
  if (lines == 0) return;
  if (ModifierFlags(event) & kShiftKeyMask)
    ScrollAlong(scrollView, layout, kHorizontalScroller,
                layout.horizontal.offset + lines * scrollView->horizontalLineScroll);
  else
    ScrollLinesDown(scrollView, lines);
}

// Gives back the reference that SetTabItemView took on the page.
void TabItemDealloc(CObject* self, Selector selector, CMessage& message) {
  CTabViewItem* item = static_cast<CTabViewItem*>(self);
  Release(item->view);
  item->view = nullptr;
  SendSuper(self, ObjectClass(), selector, message);
}

void TabViewDealloc(CObject* self, Selector selector, CMessage& message) {
  CTabView* tabView = static_cast<CTabView*>(self);
  std::vector<CTabViewItem*> items;
  // The list is emptied before the items are released, so anything that runs during a release
  // finds a tab view without items or selection.
  items.swap(tabView->items);
  tabView->selected = nullptr;
  for (CTabViewItem* item : items) {
    // Someone else may still hold the item; clearing its link keeps it from pointing at a dead tab
    // view and lets it be added to another one.
    item->tabView = nullptr;
    Release(item);
  }
  SendSuper(self, ViewClass(), selector, message);
}

// The class is defined once, on the first call, by the initialiser of the static; later calls
// return the same pointer.
CClass* TabViewItemClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NTabViewItem", ObjectClass(), &MakeTabViewItem);
    AddMethod(c, "dealloc", &TabItemDealloc);
    return c;
  }();
  return cls;
}

// The selected page fills the tab view below the strip of tabs.
NRect PageFrame(CTabView* tabView) {
  const NRect bounds = Bounds(tabView);
  const double height = std::max(0.0, bounds.size.height - kTabStripHeight);
  // The strip is at the top. In a flipped view the page therefore starts one strip height further
  // down, while in a bottom-up view it starts at the bounds' origin and simply stops short of the
  // strip.
  return MakeRect(bounds.origin.x, IsFlipped(tabView) ? bounds.origin.y + kTabStripHeight : bounds.origin.y,
                  bounds.size.width, height);
}

void ShowSelected(CTabView* tabView) {
  // Clears out whatever subviews there are, not just the old page, so a view added directly to the
  // tab view does not outlast a change of page.
  for (CView* sub : Subviews(tabView)) RemoveFromSuperview(sub);
  SetNeedsDisplay(tabView, true);
  CTabViewItem* item = tabView->selected;
  // With no selection, or an item without a view, the area below the strip stays blank.
  if (item == nullptr || item->view == nullptr) return;
  AddSubview(tabView, item->view);
  SetFrame(item->view, PageFrame(tabView));
}

void Select(CTabView* tabView, CTabViewItem* item);

// The tabs side by side from the strip's left, each as wide as its label.
const double kTabTextSize = 12;
const double kTabPadding = 10;
const double kFirstTabX = 6;

// Box i belongs to item i, which the drawing, press and focus ring code relies on. The context is
// used only to measure text, so a caller that is not drawing can pass a scratch one.
std::vector<SBox> TabBoxes(CTabView* tabView, cairo_t* cr) {
  std::vector<SBox> boxes;
  double x = kFirstTabX;
  for (CTabViewItem* item : tabView->items) {
    // Each label is measured in bold although only the selected one is drawn so; otherwise the
    // tabs would shift sideways whenever the selection changed.
    const double width = TextWidth(cr, item->label, kTabTextSize, true) + 2 * kTabPadding;  // room for the bold label
    boxes.push_back(SBox{x, 2, width, kTabStripHeight - 2});
    // Neighbouring tabs stand 2 apart. A label 30 wide makes a tab of 50, so the first runs from 6
    // to 56 and the next starts at 58.
    x += width + 2;
  }
  return boxes;
}

void TabViewDrawRect(CObject* self, Selector, CMessage&) {
  CTabView* tabView = static_cast<CTabView*>(self);
  cairo_t* cr = BeginTopDownDrawing(tabView);
  if (cr == nullptr) return;
  const double width = Bounds(tabView).size.width;
  // The line under the strip is drawn first, so that the tabs go over it and the selected one can
  // blot out its part.
  FillBox(cr, SBox{0, kTabStripHeight - 1, width, 1}, 0.6);
  const std::vector<SBox> boxes = TabBoxes(tabView, cr);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const bool selected = tabView->items[i] == tabView->selected;
    const SBox& box = boxes[i];
    FillBox(cr, box, selected ? 1.0 : 0.85);
    FrameBox(cr, box, 0.6);
    // The selected tab opens onto its page.
    if (selected) FillBox(cr, SBox{box.x + 1, kTabStripHeight - 1, box.width - 2, 1}, 1.0);
    DrawCentredText(cr, tabView->items[i]->label, box, kTabTextSize, selected);
  }
  cairo_restore(cr);
}

// A press on a tab selects its page.
void TabViewMouseDown(CObject* self, Selector, CMessage& message) {
  CTabView* tabView = static_cast<CTabView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  const NPoint local = ConvertPoint(nullptr, LocationInWindow(event), tabView);
  const NRect bounds = Bounds(tabView);
  const double fromTop = IsFlipped(tabView) ? local.y - bounds.origin.y : MaxY(bounds) - local.y;
  const double fromLeft = local.x - bounds.origin.x;
  // Only the strip takes presses; one on the page's area that arrives here is dropped.
  if (fromTop < 0 || fromTop >= kTabStripHeight) return;
  // No drawing is under way during a press, so a one-pixel surface supplies the context that
  // measuring needs.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  const std::vector<SBox> boxes = TabBoxes(tabView, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  for (size_t i = 0; i < boxes.size(); ++i) {
    // A press in the gap between two tabs, or past the last one, matches no box and changes
    // nothing.
    if (fromLeft >= boxes[i].x && fromLeft < boxes[i].x + boxes[i].width) {
      // Pressing the tab already selected does not tell the delegate again. After Select the
      // delegate may have changed the items, so the loop must not go on.
      if (tabView->items[i] != tabView->selected) Select(tabView, tabView->items[i]);
      return;
    }
  }
}

// The left and right arrows select the page before or after the selected
// one while the keyboard is on the tabs; other keys go on up.
void TabViewKeyDown(CObject* self, Selector selector, CMessage& message) {
  CTabView* tabView = static_cast<CTabView*>(self);
  const std::u32string keys = Characters(AsEvent(message.object));
  const int step = keys == U"\uF702" ? -1 : (keys == U"\uF703" ? 1 : 0);
  if (step == 0) {
    SendSuper(self, ViewClass(), selector, message);
    return;
  }
  // With nothing selected the index is -1: the right arrow then gives 0 and selects the first
  // page, while the left arrow gives -2 and does nothing.
  const int index = IndexOfTabViewItem(tabView, tabView->selected) + step;
  // The selection stops at the first and last tabs and does not wrap round.
  if (index >= 0 && index < NumberOfTabViewItems(tabView)) Select(tabView, tabView->items[size_t(index)]);
}

// The focus ring goes round the selected tab.
void TabViewFocusRingRect(CObject* self, Selector, CMessage& message) {
  CTabView* tabView = static_cast<CTabView*>(self);
  const int index = IndexOfTabViewItem(tabView, tabView->selected);
  // With no tab selected, the message's rectangle is left as it came.
  if (index < 0) return;
  const SBox box = TabBoxes(tabView, MeasuringContext())[size_t(index)];
  const NRect bounds = Bounds(tabView);
  // The boxes are top-down, so a bottom-up view needs the lower edge of the box as its y.
  const double y = IsFlipped(tabView) ? bounds.origin.y + box.y : MaxY(bounds) - box.y - box.height;
  message.rect = MakeRect(bounds.origin.x + box.x, y, box.width, box.height);
}

// Shared by the yes-or-no selectors whose answer is fixed, such as isFlipped and
// acceptsFirstMouse:.
void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }

// Does no checking of its own: the callers make sure that the item belongs to this tab view. The
// new page is already on show when the delegate hears of it, so the delegate may query the
// selection.
void Select(CTabView* tabView, CTabViewItem* item) {
  tabView->selected = item;
  ShowSelected(tabView);
  if (item == nullptr || tabView->delegate == nullptr) return;
  // The delegate may remove the item or let go of the tab view while it handles the message; these
  // references keep both alive until it returns.
  Retain(tabView);
  Retain(item);
  CMessage message;
  message.object = item;
  Send(tabView->delegate, "tabView:didSelectTabViewItem:", message);
  Release(item);
  Release(tabView);
}

}  // namespace

CClass* ScrollViewClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NScrollView", ViewClass(), &MakeScrollView);
    AddMethod(c, "dealloc", &ScrollViewDealloc);
    // Top-down, as on the desktop: a widget's view keeps its subviews' distance
    // to the top only in a bottom-up view, and would move the clip view off its bars.
    AddMethod(c, "isFlipped", &AnswerYes);
    AddMethod(c, "drawRect:", &ScrollViewDrawRect);
    AddMethod(c, "mouseDown:", &ScrollViewMouseDown);
    AddMethod(c, "mouseDragged:", &ScrollViewMouseDragged);
    AddMethod(c, "mouseUp:", &ScrollViewMouseUp);
    AddMethod(c, "scrollWheel:", &ScrollViewScrollWheel);
    AddMethod(c, "resizeSubviewsWithOldSize:", &ScrollViewResized);
    // Registered under the same constant that SetDocumentView passes to AddObserver; without this
    // method the bars would not follow the document's size.
    AddMethod(c, kDocumentFrameChanged, &ScrollViewDocumentFrameChanged);
    return c;
  }();
  return cls;
}

CScrollView* AsScrollView(CObject* object) {
  return IsKindOf(object, ScrollViewClass()) ? static_cast<CScrollView*>(object) : nullptr;
}

// Null only for a null scroll view. Otherwise the clip view is created if need be, so merely
// asking for it can change the view tree.
CView* ClipView(const CScrollView* scrollView) {
  if (scrollView == nullptr) return nullptr;
  if (scrollView->clipView == nullptr) {
    // Made on first use, so that a scroll view made through CreateView has one too.
    CScrollView* mutableView = const_cast<CScrollView*>(scrollView);
    CView* clip = CreateView(nullptr, MakeRect(0, 0, 0, 0));
    AddSubview(mutableView, clip);
    // Stored before Tile runs, because Tile asks for the document through this function and would
    // otherwise find no clip view and stop at once.
    mutableView->clipView = clip;
    // The reference from creation is given up: the view tree keeps the clip view alive, and the
    // clipView field only borrows it.
    Release(clip);
    Tile(mutableView);
  }
  return scrollView->clipView;
}

void SetClipView(CScrollView* scrollView, CView* clipView) {
  // Null is refused, so a scroll view that has a clip view never goes back to having none.
  if (scrollView == nullptr || clipView == nullptr || clipView == scrollView->clipView) return;
  CView* old = scrollView->clipView;
  if (old != nullptr) {
    // The document leaves with the old clip view: its size no longer matters here.
    if (!old->subviews.empty()) RemoveObserver(scrollView, kViewFrameDidChangeNotification, old->subviews.front());
    // Comes after the observer is withdrawn, since removal can free the old clip view and its
    // document with it.
    RemoveFromSuperview(old);
  }
  AddSubview(scrollView, clipView);
  scrollView->clipView = clipView;
  Tile(scrollView);
}

// The document is not stored anywhere: it is whatever view comes first among the clip view's
// subviews, so nothing else should be put in front of it there.
CView* DocumentView(const CScrollView* scrollView) {
  CView* clip = ClipView(scrollView);
  return clip != nullptr && !clip->subviews.empty() ? clip->subviews.front() : nullptr;
}

void SetDocumentView(CScrollView* scrollView, CView* documentView) {
  CView* clip = ClipView(scrollView);
  if (clip == nullptr) return;
  CView* old = DocumentView(scrollView);
  if (old == documentView) return;
  // Taking the document out of its former superview may drop the last other reference, so it is
  // held until it has settled into the clip view.
  Retain(documentView);
  if (old != nullptr) {
    RemoveObserver(scrollView, kViewFrameDidChangeNotification, old);
    RemoveFromSuperview(old);
  }
  if (documentView != nullptr) {
    RemoveFromSuperview(documentView);
    AddSubview(clip, documentView);
    SetFrameOrigin(documentView, MakePoint(0, 0));  // the document starts at the clip view's origin
    // The bars follow the document's size.
    SetPostsFrameChangedNotifications(documentView, true);
    // Subscribing comes after the move to the origin above, so that move does not set off a Tile
    // of its own.
    AddObserver(scrollView, kDocumentFrameChanged, kViewFrameDidChangeNotification, documentView);
  }
  Release(documentView);
  // The start of the document in a flipped clip view. In a bottom-up one, an origin of 0 shows the
  // bottom of a document taller than the view.
  SetBoundsOrigin(clip, MakePoint(0, 0));
  Tile(scrollView);
}

void SetHasHorizontalScroller(CScrollView* scrollView, bool has) {
  if (scrollView == nullptr) return;
  scrollView->hasHorizontalScroller = has;
  Tile(scrollView);
}
void SetHasVerticalScroller(CScrollView* scrollView, bool has) {
  if (scrollView == nullptr) return;
  scrollView->hasVerticalScroller = has;
  Tile(scrollView);
}
bool HasHorizontalScroller(const CScrollView* scrollView) { return scrollView != nullptr && scrollView->hasHorizontalScroller; }
bool HasVerticalScroller(const CScrollView* scrollView) { return scrollView != nullptr && scrollView->hasVerticalScroller; }
// Tells whether the bar stands at the moment, which with autohiding can be false even though
// HasVerticalScroller or HasHorizontalScroller says true.
bool ShowsScroller(const CScrollView* scrollView, EScroller scroller) {
  if (scrollView == nullptr) return false;
  return scroller == kVerticalScroller ? scrollView->showsVerticalScroller : scrollView->showsHorizontalScroller;
}
void SetAutohidesScrollers(CScrollView* scrollView, bool autohides) {
  if (scrollView == nullptr) return;
  scrollView->autohidesScrollers = autohides;
  Tile(scrollView);
}
bool AutohidesScrollers(const CScrollView* scrollView) { return scrollView != nullptr && scrollView->autohidesScrollers; }
// Needs no Tile: the line steps do not affect where anything is placed, and they are read afresh
// at the next press or wheel turn.
void SetLineScroll(CScrollView* scrollView, double horizontal, double vertical) {
  if (scrollView == nullptr) return;
  scrollView->horizontalLineScroll = horizontal;
  scrollView->verticalLineScroll = vertical;
}
double HorizontalLineScroll(const CScrollView* scrollView) { return scrollView != nullptr ? scrollView->horizontalLineScroll : 0; }
double VerticalLineScroll(const CScrollView* scrollView) { return scrollView != nullptr ? scrollView->verticalLineScroll : 0; }

// The origin is in the clip view's own coordinates and is set as given, without the clamping of
// ScrollToOffsets. The thumbs stay inside their tracks all the same, because LayOutBar clamps the
// offset it draws.
void ScrollClipViewTo(CScrollView* scrollView, const NPoint& origin) {
  SetBoundsOrigin(ClipView(scrollView), origin);
  if (scrollView != nullptr) RedrawScrollers(scrollView);
}

void ScrollLinesDown(CScrollView* scrollView, double lines) {
  CView* clip = ClipView(scrollView);
  CView* document = DocumentView(scrollView);
  if (document == nullptr || lines == 0) return;
  const NRect visible = Bounds(clip);
  // Works from the top offset, so positive lines go down in flipped and bottom-up clip views
  // alike. From a top of 40, 3 lines of 16 lead to 88; negative lines go up.
  ScrollToOffsets(scrollView, visible.origin.x,
                  TopOffset(clip, Frame(document).size.height) + lines * scrollView->verticalLineScroll);
}

CClass* TabViewClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NTabView", ViewClass(), &MakeTabView);
    AddMethod(c, "dealloc", &TabViewDealloc);
    AddMethod(c, "drawRect:", &TabViewDrawRect);
    AddMethod(c, "mouseDown:", &TabViewMouseDown);
    AddMethod(c, "keyDown:", &TabViewKeyDown);
    AddMethod(c, "focusRingRect", &TabViewFocusRingRect);
    AddMethod(c, "canBecomeKeyView", &AnswerShown);
    AddMethod(c, "acceptsFirstMouse:", &AnswerYes);
    return c;
  }();
  return cls;
}

CTabView* AsTabView(CObject* object) { return IsKindOf(object, TabViewClass()) ? static_cast<CTabView*>(object) : nullptr; }
CTabViewItem* AsTabViewItem(CObject* object) {
  return IsKindOf(object, TabViewItemClass()) ? static_cast<CTabViewItem*>(object) : nullptr;
}

CTabViewItem* CreateTabViewItem() { return static_cast<CTabViewItem*>(CreateInstance(TabViewItemClass())); }

// A null label is stored as an empty one, as a std::string cannot be made from null.
void SetTabItemLabel(CTabViewItem* item, const char* label) {
  if (item != nullptr) item->label = label != nullptr ? label : "";
}
std::string TabItemLabel(const CTabViewItem* item) { return item != nullptr ? item->label : std::string(); }

void SetTabItemView(CTabViewItem* item, CView* view) {
  if (item == nullptr || item->view == view) return;
  // The new view is held before the old one is released, as the old one may be what keeps the new
  // one alive.
  Retain(view);
  // Only the selected item's view sits in the tab view; the view of any other item is just kept
  // until its tab is chosen.
  if (item->view != nullptr && item->tabView != nullptr && item->tabView->selected == item) RemoveFromSuperview(item->view);
  Release(item->view);
  item->view = view;
  if (item->tabView != nullptr && item->tabView->selected == item) ShowSelected(item->tabView);
}

CView* TabItemView(const CTabViewItem* item) { return item != nullptr ? item->view : nullptr; }
CTabView* TabViewOfItem(const CTabViewItem* item) { return item != nullptr ? item->tabView : nullptr; }

// The delegate is not retained, so its owner must set this to null before the delegate goes away.
void SetTabViewDelegate(CTabView* tabView, CObject* delegate) {
  if (tabView != nullptr) tabView->delegate = delegate;
}

void AddTabViewItem(CTabView* tabView, CTabViewItem* item) {
  // An item belongs to one tab view at a time, and must be removed from it before it can be added
  // to another or added again.
  if (tabView == nullptr || item == nullptr || item->tabView != nullptr) return;
  Retain(item);
  item->tabView = tabView;
  // Adding does not select, not even the first item; no page shows until one is selected.
  tabView->items.push_back(item);
}

void RemoveTabViewItem(CTabView* tabView, CTabViewItem* item) {
  if (tabView == nullptr || item == nullptr || item->tabView != tabView) return;
  auto& items = tabView->items;
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
  item->tabView = nullptr;
  // Read before the selection is cleared, as it decides at the end whether another page must take
  // over.
  const bool wasSelected = tabView->selected == item;
  if (wasSelected) {
    tabView->selected = nullptr;
    if (item->view != nullptr) RemoveFromSuperview(item->view);
  }
  // Gives back the reference from AddTabViewItem. This may be the last one, so the item must not
  // be used after it.
  Release(item);
  // The first remaining tab takes over and the delegate is told. When the last item goes, the
  // selection stays null and no message is sent.
  if (wasSelected && !items.empty()) Select(tabView, items.front());
}

int NumberOfTabViewItems(const CTabView* tabView) { return tabView != nullptr ? static_cast<int>(tabView->items.size()) : 0; }

CTabViewItem* TabViewItemAtIndex(const CTabView* tabView, int index) {
  if (index < 0 || index >= NumberOfTabViewItems(tabView)) return nullptr;
  return tabView->items[static_cast<size_t>(index)];
}

// Gives -1 for a null tab view, a null item or an item from elsewhere; the arrow key and focus
// ring code count on that when nothing is selected.
int IndexOfTabViewItem(const CTabView* tabView, const CTabViewItem* item) {
  for (int i = 0; i < NumberOfTabViewItems(tabView); ++i)
    if (tabView->items[static_cast<size_t>(i)] == item) return i;
  return -1;
}

// Ignores items of other tab views and the item already selected, so the delegate hears only of
// real changes.
void SelectTabViewItem(CTabView* tabView, CTabViewItem* item) {
  if (tabView == nullptr || item == nullptr || item->tabView != tabView || tabView->selected == item) return;
  Select(tabView, item);
}

// An index out of range becomes a null item, which SelectTabViewItem ignores, so the selection
// stays as it was.
void SelectTabViewItemAtIndex(CTabView* tabView, int index) { SelectTabViewItem(tabView, TabViewItemAtIndex(tabView, index)); }

CTabViewItem* SelectedTabViewItem(const CTabView* tabView) { return tabView != nullptr ? tabView->selected : nullptr; }

}  // namespace Native
}  // namespace Platform
