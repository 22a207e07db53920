#include "game/minigames/hints.h"

#include "platform/ui/ui.h"

bool Pressable(const sw::Node* obj) {
    if (!obj || !obj->onInTree()) return false;
    const sw::Node* hit = sw::ui::HitTest(sw::ui::ScreenPointOf(*obj));
    if (!hit) return false;
    for (const sw::Node* n = hit; n; n = n->parent())
        if (n == obj) return true;
    // A picture without a control of its own is pressed through the control it sits in.
    for (const sw::Node* n = obj->parent(); n; n = n->parent())
        if (n == hit) return true;
    return false;
}
