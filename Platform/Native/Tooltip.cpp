/*
 * Keeps tooltip rectangles in a list on each view and asks an owner for text only when
 * HoverAtPoint finds a rectangle under the point. Tags come from one atomic counter shared by the
 * views, yet a removal searches just the view it is given. Nothing here retains an owner, so it
 * must outlive its rectangles or be removed first.
 */
#include "Platform/Native/Tooltip.h"

#include <algorithm>
#include <atomic>

#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {
std::atomic<int> g_nextTag{1};
}

int AddToolTipRect(CView* view, const NRect& rect, CObject* owner, void* data) {
  if (view == nullptr) return 0;
  CToolTipRect entry;
  entry.tag = g_nextTag++;
  entry.rect = rect;
  entry.owner = owner;
  entry.data = data;
  view->toolTips.push_back(entry);
  return entry.tag;
}

void RemoveToolTip(CView* view, int tag) {
  if (view == nullptr) return;
  auto& tips = view->toolTips;
  tips.erase(std::remove_if(tips.begin(), tips.end(), [tag](const CToolTipRect& t) { return t.tag == tag; }), tips.end());
}

void RemoveAllToolTips(CView* view) {
  if (view != nullptr) view->toolTips.clear();
}

std::vector<CToolTipRect> ToolTipRects(const CView* view) {
  return view != nullptr ? view->toolTips : std::vector<CToolTipRect>();
}

CHover HoverAtPoint(CWindow* window, const NPoint& point) {
  CHover hover;
  for (CView* view = HitTest(ContentView(window), point); view != nullptr; view = Superview(view)) {
    const NPoint local = ConvertPoint(nullptr, point, view);
    // New rectangles are pushed at the back, so the reverse walk lets the newest of overlapping
    // ones win. The first match ends the search, even when its owner gives no text.
    for (auto it = view->toolTips.rbegin(); it != view->toolTips.rend(); ++it) {
      if (!PointInRect(local, it->rect)) continue;
      hover.view = view;
      hover.tag = it->tag;
      CMessage message;
      message.object = view;
      message.point = local;
      message.integer = it->tag;
      message.data = it->data;
      Send(it->owner, "view:stringForToolTip:point:userData:", message);
      hover.shown = message.hasText;
      hover.text = message.text;
      return hover;
    }
  }
  return hover;
}

}  // namespace Native
}  // namespace Platform
