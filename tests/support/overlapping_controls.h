// The visible controls of a window that cover one another or stick out of
// the window they sit in, as the page layout tests check in both languages.
// A group box may hold controls, and a sheet's tab control its page; the
// boxes named as empty (a box the program paints into) may hold nothing. A
// label may reach past the edge when its text ends inside. Pairs the caller
// names as deliberate overlays are left out.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/wnd.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

inline std::vector<std::string> OverlappingControls(CWnd* window, const std::vector<int>& emptyBoxes = {},
                                                    const std::function<bool(CWnd*, CWnd*)>& deliberate = {})
{
    std::vector<std::string> faults;
    auto name = [](CWnd* w) {
        CString text;
        w->GetWindowText(text);
        return std::to_string(w->GetDlgCtrlID()) + " \"" + text.ToUtf8() + "\"";
    };
    auto place = [](const CRect& r) {
        return " (" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ")";
    };
    auto holds = [&](CWnd* outer, const CRect& outerRect, const CRect& innerRect, CWnd* inner) {
        CRect both;
        both.IntersectRect(outerRect, innerRect);
        if (both != innerRect)
            return false;
        if (qobject_cast<const QGroupBox*>(outer->GetWidget()))
            return std::find(emptyBoxes.begin(), emptyBoxes.end(), outer->GetDlgCtrlID()) == emptyBoxes.end();
        return dynamic_cast<CTabCtrl*>(outer) && dynamic_cast<CPropertyPage*>(inner);
    };
    // Only the empty end of a left-aligned label whose text keeps to one line passes the edge.
    auto textInside = [](CWnd* w, const CRect& r, const CRect& client) {
        auto* l = qobject_cast<const QLabel*>(w->GetWidget());
        if (!l || !(l->alignment() & Qt::AlignLeft) || r.top < client.top || r.bottom > client.bottom)
            return false;
        return r.left + l->contentsRect().left() + l->fontMetrics().horizontalAdvance(l->text()) <= client.right;
    };
    auto walk = [&](auto&& self, CWnd* parent) -> void {
        CRect client;
        parent->GetClientRect(&client);
        std::vector<std::pair<CWnd*, CRect>> shown;
        for (CWnd* child : parent->GetChildWindows()) {
            if (!child->IsWindowVisible())
                continue;
            CRect r;
            child->GetWindowRect(&r);
            parent->ScreenToClient(&r);
            if (r.IsRectEmpty())
                continue;
            CRect inside;
            inside.IntersectRect(r, client);
            if (inside != r && !textInside(child, r, client))
                faults.push_back(name(child) + place(r) + " sticks out of " + name(parent) + place(client));
            shown.emplace_back(child, r);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const auto& [a, ra] = shown[i];
                const auto& [b, rb] = shown[j];
                CRect both;
                if (!both.IntersectRect(ra, rb) || holds(a, ra, rb, b) || holds(b, rb, ra, a) ||
                    (deliberate && (deliberate(a, b) || deliberate(b, a))))
                    continue;
                faults.push_back(name(a) + place(ra) + " and " + name(b) + place(rb) + " overlap in " + name(parent));
            }
        }
        for (const auto& [child, r] : shown)
            self(self, child);
    };
    walk(walk, window);
    return faults;
}
