/*
 * Carries out the operations on the shared static state: shuffled ids, cloned scene objects, a sum
 * laid out as pieces, coin and level marks in the preferences, the fitting of a button column, and
 * access to fields by name. GenerateMoney builds its pieces through CreateSceneObject, which ends
 * in SetSprite. The layout runs from checkHeight into setPosition, and the two share btnHeight and
 * btnSpace; panel3, resize, Btns and parentStartY must be filled in before that. RegisterGameState
 * counts the progress lists when it runs, so their sizes at that moment decide which slot names
 * exist.
 */
#include "game/core/common_manager.h"

#include <charconv>
#include <cmath>

#include "game/core/scene_behaviours.h"
#include "platform/anim/animator.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

using CM = CommonManager;

namespace {

// Layout units under a canvas: the rectangle of the element, relative to its pivot.
CM::Rect RectOf(sw::Node* obj) {
    auto& rt = NeedComponent<sw::ui::Rect>(obj);
    // A size of 130 by 65 with the pivot at (0.5, 0.5) gives x = -65 and y = -32.5.
    return {-rt.pivot.x * rt.size.x, -rt.pivot.y * rt.size.y, rt.size.x,
            rt.size.y};
}

float HeightOf(const ObjectRef& obj) {
    return RectOf(obj.get()).height;
}

}  // namespace

std::span<int> CM::GenerateRandArray1(std::span<int> ary, int maxN) {
    std::vector<int> pool;
    for (int i = 0; i < maxN; ++i) pool.push_back(i);
    // Each draw leaves the pool, so the first maxN slots get 0 to maxN - 1 once each, and later
    // slots keep their values. With maxN = 3, draws of 1, 1, 0 store 1, 2, 0. The array needs at
    // least maxN slots.
    for (int i = 0; i < maxN; ++i) {
        const int r = sw::random::Range(0, static_cast<int>(pool.size()));
        sw::At(ary, i) = pool[static_cast<std::size_t>(r)];
        pool.erase(pool.begin() + r);
    }
    return ary;
}

sw::Node* CM::SetSprite(sw::Node* obj, const sw::Sprite& spr, float ratio) {
    // Same picture and size as the helper; the visibility stays what it is.
    return ExtensionMethods::SetSprite(obj, spr, ratio, Need(obj).on());
}

sw::Node* CM::CreateSceneObject(sw::Node* obj, const sw::Sprite& spr, sw::Vec3 pos,
                                sw::Node* parentObj, int itemID, float ratio, int groupID) {
    auto* copy = sw::World::Get().Clone(Need(obj), pos, sw::Quat{}, &Need(parentObj));
    copy->place().setOwnScale({1, 1, 1});
    // The template must carry an ObjManager, which holds the id and group for later lookups.
    auto& data = NeedComponent<ObjManager>(copy);
    data.myID = itemID;
    data.myGroup = groupID;
    copy->setName(std::to_string(itemID));
    // Switched on before the picture is set, because SetSprite keeps whatever visibility it finds.
    copy->SetOn(true);
    return SetSprite(copy, spr, ratio);
}

std::vector<sw::Node*> CM::GenerateMoney(int totalValue, sw::Node* runTimeObj,
                                         const std::vector<sw::Sprite>& moneySprs,
                                         const std::vector<int>& moneyVal, sw::Node* parentObj,
                                         float spriteRatio) {
    std::vector<sw::Node*> made;
    int left = totalValue;
    // Works greedily from the last value down, so moneyVal should be in ascending order to give
    // the fewest pieces. A total of 70 with {5, 10, 50} makes 50, 10, 10. A rest smaller than the
    // smallest value is dropped: 73 makes the same three pieces.
    for (long i = static_cast<long>(moneyVal.size()) - 1; i >= 0 && left >= 1; --i) {
        const int value = moneyVal[static_cast<std::size_t>(i)];
        // A piece worth nothing would never bring the total down.
        if (value < 1) continue;
        while (left >= value) {
            sw::Vec3 p = Need(parentObj).place().position();
            p.x += static_cast<float>(sw::random::Range(-1, 1));
            p.y += static_cast<float>(sw::random::Range(-1, 1));
            // The picture list runs parallel to moneyVal. Each piece carries its value as its id
            // and its index in the list as its group.
            made.push_back(CreateSceneObject(runTimeObj, sw::At(moneySprs, i), p, parentObj, value,
                                             spriteRatio, static_cast<int>(i)));
            left -= value;
        }
    }
    return made;
}

sw::anim::Animator* CM::EyeControl(sw::anim::Animator* ac, const std::string& stateName) {
    if (!ac) throw sw::MissingReference("reference to a missing animation controller");
    // Starts the state only when layer 0 is not already in it, so repeated calls do not restart a
    // running animation.
    if (!ac->IsInState(stateName, 0)) ac->Play(stateName);
    return ac;
}

void CM::AddCoins(int n) {
    auto& p = sw::prefs::Global();
    p.SetInt("CoinCount", p.GetInt("CoinCount", 0) + n);
}

void CM::RemoveCoins(int n) {
    // The balance may go below zero: 30 coins less 50 are stored as -20.
    AddCoins(-n);
}

void CM::UpdateLevels(int n) {
    auto& p = sw::prefs::Global();
    const std::string stored = p.GetString("Level", "");
    sw::Log(std::to_string(levelsComplete.size()));
    // The stored text holds one character per level and must not be longer than levelsComplete. It
    // is read back before slot n is marked; the other way round, an old character could overwrite
    // the new mark.
    for (std::size_t i = 0; i < stored.size(); ++i)
        sw::At(levelsComplete, static_cast<long>(i)) = stored.substr(i, 1);
    sw::At(levelsComplete, n) = "1";
    std::string joined;
    for (auto& s : levelsComplete) joined += s;
    p.SetString("Level", joined);
    sw::Log("STR " + joined);
}

sw::Node* CM::SetSpriteG(sw::Node* obj, const sw::Sprite& spr, sw::Node*, sw::Node*,
                         const ObjectRefs&) {
    auto& img = NeedComponent<sw::ui::Image>(obj);
    auto& rt = NeedComponent<sw::ui::Rect>(obj);
    if (!spr) throw sw::MissingReference("reference to a missing picture");
    // The pixels per unit cancel out in the ratio below. Only the proportions of the picture
    // count: the width is always 130, and a 200 by 100 picture gets a height of 65.
    const float w = spr->width / spr->pixelsPerUnit;
    const float h = spr->height / spr->pixelsPerUnit;
    img.sprite = spr;
    rt.size = {130, std::floor(130 * h / w)};
    return obj;
}

sw::Node* CM::resizeButtons(sw::Node* obj, Rect rect) {
    // Takes one unit off the width and lets the height follow in proportion, rounded down: 130 by
    // 65 becomes 129 by 64. The width passed in must not be zero.
    const float w = rect.width - 1;
    NeedComponent<sw::ui::Rect>(obj).size = {
        w, std::floor(w * rect.height / rect.width)};
    return obj;
}

void CM::checkHeight() {
    const float H = HeightOf(panel3);
    const float n = static_cast<float>(Btns.size());
    // Each pass measures all buttons afresh, then shrinks them together by one step until the gap
    // is at least 3. With H = 477 and three buttons of 130 by 130, 390 exceeds 477 - 77 - 12 =
    // 388; at 129 by 129 the sum is 387 and the column fits.
    for (;;) {
        btnHeight = 0;
        for (std::size_t i = 0; i < Btns.size(); ++i) {
            // Kept for the shrinking step below, which works from this pass's measurements. pos
            // has four slots, so Btns may hold at most four buttons.
            sw::At(pos, static_cast<long>(i)) = RectOf(Btns[i].get());
            btnHeight += pos[i].height;
        }
        // The free height is shared over n + 1 gaps: one between each pair of buttons and one at
        // each end. In the example above, 13 / 4 = 3.25.
        btnSpace = (H - 77 - btnHeight) / (n + 1);
        if (btnHeight <= H - 77 - 3 * (n + 1)) break;
        // A panel too short for any size would shrink the buttons forever: stop at one unit.
        bool shrunk = false;
        for (std::size_t i = 0; i < Btns.size(); ++i) {
            if (pos[i].width <= 1) continue;
            resizeButtons(Btns[i].get(), pos[i]);
            shrunk = true;
        }
        if (!shrunk) break;
    }
    setPosition();
}

void CM::setPosition() {
    const std::size_t n = Btns.size();
    auto& first = sw::At(Btns, 0);
    // The column starts with half the first button's height below zero, so with a centred pivot
    // its top edge lies at zero. Btns must not be empty.
    ExtensionMethods::SetLocalPosition(first.get(), 0, -0.5f * HeightOf(first), 0);
    // Each button is placed from the offset of the one before it, so they must be set in order.
    // With heights of 129 and a gap of 3.25, the centres are at -64.5 and -196.75.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float y = NeedComponent<sw::ui::Rect>(Btns[i].get()).offset().y;
        const float next = y - (0.5f * HeightOf(Btns[i]) + btnSpace + 0.5f * HeightOf(Btns[i + 1]));
        ExtensionMethods::SetLocalPosition(Btns[i + 1].get(), 0, next, 0);
    }
    const float H = HeightOf(panel3);
    // What remains after the buttons and the inner gaps is the two end gaps, so half of it moves
    // resize down by one btnSpace from parentStartY.
    const float free = H - 77 - (btnHeight + btnSpace * static_cast<float>(n - 1));
    ExtensionMethods::SetLocalPosition(resize.get(), 0, parentStartY - 0.5f * free, 0);
}

void CM::RegisterType() {
    sw::Register<CommonManager>("CommonManager");
}

namespace {
void RegisterSlot(const std::string& name, std::vector<int>& list, std::size_t i) {
    // The callbacks keep a reference to the list and look the slot up on each access, so the list
    // must outlive the registration. A slot beyond the current size reads as empty text.
    sw::state::Register(
        name, [&list, i] { return i < list.size() ? std::to_string(list[i]) : std::string(); },
        [&list, i, name](const std::string& v) -> std::string {
            if (i >= list.size()) return name + " is not a slot of this roster";
            int n = 0;
            // The whole text must be a number: "12a" and empty text are refused, and the slot
            // keeps its old value. An empty return means success.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size())
                return "'" + v + "' is not an integer (for " + name + ")";
            list[i] = n;
            return {};
        });
}
}  // namespace

void RegisterGameState() {
    using sw::state::RegisterInt;
    RegisterInt("curCharId", &CM::curCharId);
    RegisterInt("processNo", &CM::processNo);
    RegisterInt("min", &CM::min);
    RegisterInt("sec", &CM::sec);
    RegisterInt("bpRate", &CM::bpRate);
    sw::state::RegisterBool("isFreezed", &CM::isFreezed);
    // The progress lists are resized when the roster is read: registered by index, not address.
    for (std::size_t i = 0; i < CM::processFinished.size(); ++i)
        RegisterSlot("processFinished[" + std::to_string(i) + "]", CM::processFinished, i);
    // Names are made only for the slots present now. A list that grows later gets no further
    // names.
    for (std::size_t i = 0; i < CM::finishedLevels.size(); ++i)
        RegisterSlot("finishedLevels[" + std::to_string(i) + "]", CM::finishedLevels, i);
    RegisterInt("charID", &CM::charID);
}
