/*
 * Drives the play common to the surgery levels. EnableTool makes the chosen tool's targets
 * draggable; begin, drag and drop callbacks then work on the object whose ids parseDragIds has put
 * in curDragID and knifeID, so the begin call must come first. A cut has to be stitched, then
 * welded, then wiped, and a completed step sets its flag before a hook lets the level score it or
 * move on. NextStep reads the same flags to suggest what to do next. finishProcess stores the
 * result and the monitor's values in CommonManager and returns to the operation room.
 */
#include "game/surgery/level_base.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "game/core/settings_manager.h"
#include "game/surgery/heart_monitor.h"
#include "game/surgery/level_constants.h"
#include "platform/anim/particles.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

using EM = ExtensionMethods;
using namespace surgery;

// Fill amounts by number of stitches made, entry 0 standing for none. The ten entries therefore
// mean nine stitches and the thirteen-entry tables twelve, and the last entry of 1 shows the whole
// stitch.
const FillTable kTenStepFill{0, 0.1f, 0.2f, 0.3f, 0.4f, 0.55f, 0.65f, 0.78f, 0.9f, 1};
const FillTable kThirteenStepA{0,    0.06f, 0.12f, 0.26f, 0.35f, 0.45f, 0.55f,
                               0.6f, 0.72f, 0.78f, 0.86f, 0.93f, 1};
const FillTable kThirteenStepB{0,     0.05f, 0.14f, 0.2f,  0.3f,  0.4f, 0.48f,
                               0.55f, 0.68f, 0.75f, 0.84f, 0.93f, 1};

namespace {

// The lists a take may name, over all the levels (a level without one refuses it when asked).
constexpr std::string_view kTargetLists[] = {
    "knife0Points", "knife1Points", "knife2Points", "knife3Points", "knifeBtn", "knifeBigBtn",
    "cuts",         "stiches",      "dust",         "fat",          "wound",    "glass"};

// "cuts", "cuts 9" or "cuts 0-2"; an error text naming the form, or "".
std::string ReadTake(const std::string& text, ToolTargets::Take& take) {
    const std::string form = "'" + text + "' is not a take: write LIST, LIST N or LIST FIRST-LAST";
    const auto space = text.find(' ');
    take.list = text.substr(0, space);
    if (std::find(std::begin(kTargetLists), std::end(kTargetLists), take.list) ==
        std::end(kTargetLists)) {
        std::string known;
        for (auto name : kTargetLists) known += (known.empty() ? "" : ", ") + std::string(name);
        return "no target list '" + take.list + "' (" + known + ")";
    }
    // A bare name leaves first and last as they were; toolTargets takes a negative first for the
    // whole list.
    if (space == std::string::npos) return "";
    const std::string range = text.substr(space + 1);
    const char* at = range.data();
    const char* end = range.data() + range.size();
    auto [p, ec] = std::from_chars(at, end, take.first);
    if (ec != std::errc{} || take.first < 0) return form;
    take.last = take.first;
    // For "cuts 0-2" the first number ends at the dash and the second must use up the rest: "0-",
    // "2-0" and "0-2x" are refused. "cuts 9" gets last equal to first.
    if (p != end) {
        if (*p != '-') return form;
        auto [q, ec2] = std::from_chars(p + 1, end, take.last);
        if (ec2 != std::errc{} || q != end || take.last < take.first) return form;
    }
    return "";
}

// A fade a child rubs counts once it looks finished: within this much of its end it jumps
// there (the last few per cent could not be seen, and rubbing on seemed to do nothing).
constexpr float kFadeFinish = 0.08f;

// A weld cover still being rubbed shimmers pale; at 1 it takes its own colours.
void ShowUnfinished(sw::Node* n, bool on, float phase) {
    auto* img = n ? n->Get<sw::ui::Image>() : nullptr;
    if (!img) return;
    // While on, k swings between 0.7 and 0.9 with the phase, and blue is lifted by 1.2 but capped
    // at 1, which gives a cold tint. Off sets the three channels back to 1.
    const float k = on ? 0.8f + 0.1f * std::sin(phase) : 1.f;
    img->color.r = k * (on ? 0.85f : 1.f);
    img->color.g = k * (on ? 0.93f : 1.f);
    img->color.b = on ? std::min(1.f, k * 1.2f) : 1.f;
}

}  // namespace

std::string sw::FieldCodec<ToolTargets>::Read(const nlohmann::json& j, ToolTargets& v,
                                              LoadContext& ctx) {
    // Makes a reader for one whole number: a parse error passes through unchanged, and a number
    // outside least to most gives the range text. An empty string means success.
    auto number = [&](int& out, int least, int most, const char* range) {
        return [&out, least, most, range, &ctx](const nlohmann::json& value) {
            std::string e = FieldCodec<int>::Read(value, out, ctx);
            return e.empty() && (out < least || out > most) ? std::string(range) : e;
        };
    };
    auto take = [&](const nlohmann::json& value) {
        std::vector<std::string> texts;
        std::string e = FieldCodec<std::vector<std::string>>::Read(value, texts, ctx);
        v.take.clear();
        for (std::size_t i = 0; i < texts.size() && e.empty(); ++i)
            e = ReadTake(texts[i], v.take.emplace_back());
        return e;
    };
    return ReadKeys(
        j, Name(),
        {{"process", true, number(v.process, 0, INT_MAX, "a process is numbered from 0")},
         {"tool", true, number(v.tool, 0, kTweezers, "tools are 0 (knife) to 6 (tweezers)")},
         {"take", true, take}});
}

// OnStart and the shared helpers --------------------------------------------------------------

void LevelBase::OnStart() {
    settingsMngr = &NeedComponent<SettingsManager>(sw::Find("SettingPanel"));
    processNo = CommonManager::processNo;
    EM::Play(Door.get(), "DoorOpen", true);
    EM::VisibleObj(sw::At(processPanel, processNo).get(), true);
    // Comes last so the level's own start finds settingsMngr and processNo set and its panel on
    // show.
    onLevelStart();
}

void LevelBase::parseDragIds(sw::Node* obj) {
    // The first id in the name goes to curDragID. The second is optional, and a name without it
    // leaves knifeID at the line used before.
    const std::string& name = Need(obj).name();
    curDragID = DragIdPiece(name, 1);
    if (HasDragIdPiece(name, 2)) knifeID = DragIdPiece(name, 2);
}

ObjectRefs LevelBase::Slice(const ObjectRefs& from, int first, int last) {
    ObjectRefs out;
    for (int i = first; i <= last; ++i) out.push_back(sw::At(from, i));
    return out;
}

void LevelBase::hideToolHighlight() {
    // At -1 no tool is in hand and there is no highlight to look up. Callers therefore clear
    // curTool after this call, not before it.
    if (curTool >= 0) EM::VisibleObj(sw::At(toolHighLight, curTool).get(), false);
}

void LevelBase::countWrongAttempt() {
    // The first kWrongAttemptsBeforeMark wrong attempts are just counted; the next one costs a bad
    // mark and starts the count again.
    if (badCount < kWrongAttemptsBeforeMark) {
        ++badCount;
        return;
    }
    goodbad->addBad();
    badCount = 0;
}

void LevelBase::knifeCut() {
    CallLater("openProcess1Popup", kPopupDelay);
    EM::EnableDrag(knife0Points, false);
    EM::EnableDrag(knifeBtn.get(), false);
    hideToolHighlight();
    curTool = -1;
    settingsMngr->PlayAtOnce(kKnifeCue);
}

void LevelBase::finishProcess() {
    sw::Log("Finished");
    setprocessEnd();
}

int LevelBase::firstSlot() const {
    const int here = patients::ForLevelScene(sw::scenes::ActiveName(), CommonManager::curCharId);
    return patients::At(here >= 0 ? here : CommonManager::curCharId).firstSlot;
}

void LevelBase::setprocessEnd() {
    // A patient's processes follow one another from firstSlot: with a first slot of 4, process 2
    // marks slot 6. The monitor's values are copied out because another scene is about to be
    // loaded.
    sw::At(CommonManager::processFinished, firstSlot() + processNo) = 1;
    CommonManager::min = heart->min;
    CommonManager::sec = heart->sec;
    CommonManager::bpRate = heart->bpRate;
    EM::Play(Door.get(), "DoorClose", true);
    sw::scenes::Prepare("OperationRoom");  // behind the closing door
    CallLater("loadLevel", kDoorCloseSeconds);
}

void LevelBase::loadLevel() {
    sceneSwitch->LoadLevel("OperationRoom");
}

// Tool selection ----------------------------------------------------------------------------

void LevelBase::EnableTool(int n) {
    if (!beforeEnableTool(n)) return;
    // The old targets are switched off before the new ones go on. The order matters for an object
    // that two tools share: turned on first, it would be switched off again by the sweep.
    EM::VisibleObj(toolHighLight, false);
    EM::EnableDrag(allTargets(), false);
    curTool = n;
    EM::VisibleObj(sw::At(toolHighLight, n).get(), true);
    EM::EnableDrag(toolTargets(n), true);
    afterEnableTool(n);
}

ObjectRefs LevelBase::toolTargets(int n) {
    ObjectRefs out;
    for (const ToolTargets& t : targets) {
        if (t.process != processNo || t.tool != n) continue;
        for (const ToolTargets::Take& take : t.take) {
            const ObjectRefs list = targetList(take.list);
            // A negative first stands for the whole list. Its last index is -1 when the list is
            // empty, so the loop does not run. Slots holding no object are skipped.
            const int first = take.first < 0 ? 0 : take.first;
            const int last = take.first < 0 ? static_cast<int>(list.size()) - 1 : take.last;
            for (int i = first; i <= last; ++i)
                if (const ObjectRef& o = sw::At(list, i)) out.push_back(o);
        }
    }
    return out;
}

ObjectRefs LevelBase::targetList(const std::string& name) {
    if (name == "knife0Points") return knife0Points;
    if (name == "knifeBtn") return {knifeBtn};
    if (name == "cuts") return cuts;
    if (name == "stiches") return stiches;
    if (name == "dust") return dust;
    if (name == "fat") return fat;
    throw std::invalid_argument("this level has no target list '" + name + "'");
}

ObjectRefs LevelBase::allTargets() {
    ObjectRefs all;
    // Goes through the virtual toolTargets, so a level's own filter applies here too. Tools are
    // counted by toolHighLight, and a target of a tool without a slot there is not found.
    for (int tool = 0; tool < static_cast<int>(toolHighLight.size()); ++tool) {
        ObjectRefs t = toolTargets(tool);
        all.insert(all.end(), t.begin(), t.end());
    }
    return all;
}

// Knife --------------------------------------------------------------------------------------

void LevelBase::beginDragKnife(sw::Node* obj) {
    curObj = obj;
    parseDragIds(obj);
    Pos = EM::GetPosition(obj);
    EM::VisibleObj(knife.get(), true);
}

void LevelBase::dragKnife() {
    EM::getMousePosition(knife.get());
    EM::getMousePosition(&bloodPart->node());
    bloodPart->Emit(1);
    // An end of the line follows the pointer, but an object with the handle id stays put while the
    // knife picture moves.
    if (curDragID != knifeHandleId()) EM::getMousePosition(curObj.get());
}

void LevelBase::endDragKnife() {
    EM::VisibleObj(knife.get(), false);
    if (isKnifeProcess()) {
        // Dragging one end towards the other brings the two closer, so the distance must be taken
        // before the dragged end goes back to Pos. lineCut keeps a line from being cut twice.
        dist = knifeDistance();
        if (dist < kCutDistance && !lineCut(knifeID)) cutLine(knifeID);
    }
    EM::SetPosition(curObj.get(), Pos);
}

float LevelBase::knifeDistance() {
    const ObjectRefs& line = knifeLine(knifeID);
    return EM::getDistance(sw::At(line, 0).get(), sw::At(line, 1));
}

// Stitching ----------------------------------------------------------------------------------

void LevelBase::stichCut(int n) {
    if (!canStitch(n)) return;
    onCutChanging(n);
    if (stiched(n)) {
        countWrongAttempt();
        return;
    }
    int& count = stichCounter(n);
    ++count;
    const FillTable& table = fillTable(n);
    sw::Node* stitch = sw::At(stiches, n).get();
    NeedComponent<sw::ui::Image>(stitch).fillAmount = sw::At(table, count);
    const bool cueFirst = cueBeforeShow(n);
    if (cueFirst) settingsMngr->PlayAtOnce(kStitchCue);
    EM::VisibleObj(stitch, true);
    if (!cueFirst) settingsMngr->PlayAtOnce(kStitchCue);
    // With a ten-entry table the ninth stitch reads entry 9, the full picture, and completes the
    // cut. The count returns to 0, which lets a level use one counter for several cuts, and the
    // flag is set before the hook so the hook sees the cut as stitched.
    if (count >= static_cast<int>(table.size()) - 1) {
        count = 0;
        stiched(n) = true;
        onStitched(n);
    }
}

bool LevelBase::canStitch(int n) {
    // Looks at the tool in hand, which is why NextStep swaps curTool around its call.
    return curTool == 1 && n >= 0 && n < static_cast<int>(cuts.size());
}

// The small burst of sparkles where a rubbed step counted.
void LevelBase::sparkleAt(sw::Node* at) {
    if (!at) return;
    // One emitter is made on first use and then moved to each new place. Rate 0 and playOnCreate
    // false keep it still until Emit asks for twelve particles.
    if (!sparkle_.get()) {
        sw::Node* n = sw::World::Get().CreateObject("Sparkle");
        auto* p = n->Add<sw::anim::Particles>();
        p->sprite = sw::LoadSprite("sparkle");
        p->playOnCreate = false;
        p->rate = 0;
        p->lifetime = 0.6f;
        p->startSpeedMin = 1;
        p->startSpeedMax = 2.5f;
        p->sizeStart = 0.35f;
        p->sizeEnd = 0.1f;
        p->drawLayer = "Particle";
        sparkle_ = p;
    }
    EM::SetPosition(&sparkle_->node(), EM::GetPosition(at));
    sparkle_->Emit(12);
}

void LevelBase::requestHint(int tool) {
    // Two things are remembered: the tool stays for NextStep to put first until it is taken up or
    // has nothing due, while the asked flag is read once and cleared by TakeHintRequest.
    hintTool_ = tool;
    hintAsked_ = true;
}

bool LevelBase::TakeHintRequest() {
    const bool asked = hintAsked_;
    hintAsked_ = false;
    return asked;
}

// Welding ------------------------------------------------------------------------------------

void LevelBase::beginweldDrag(sw::Node* obj) {
    parseDragIds(obj);
    EM::getMousePosition(weld.get());
    EM::VisibleObj(weld.get(), true);
    settingsMngr->PlayParticleSnd(kWeldEffect);
}

void LevelBase::dragWeld() {
    EM::getMousePosition(weld.get());
    const int id = curDragID;
    // A cut must be stitched before it can be welded, and a finished weld is left alone, so
    // further rubbing neither fades nor scores again.
    if (!stiched(id) || welded(id)) return;
    onCutChanging(id);
    sw::Node* stitch = sw::At(stiches, id).get();
    sw::Node* cut = sw::At(cuts, id).get();
    sw::Node* cover = sw::At(cutHide, id).get();
    EM::setAlpha(stitch, EM::getAlpha(stitch) - fadeSpeed);
    EM::setAlpha(cut, EM::getAlpha(cut) - fadeSpeed);
    EM::setAlpha(cover, EM::getAlpha(cover) + fadeSpeed);
    weldPhase_ += 0.35f;
    ShowUnfinished(cover, true, weldPhase_);
    // The cover decides when the weld is done. At 0.92 it jumps to 1 and the stitch and cut to 0,
    // whatever alpha they had reached, and the pale tint is taken off. Starting from 0, a
    // fadeSpeed of 0.02 would need about 46 drag steps.
    if (EM::getAlpha(cover) >= 1 - kFadeFinish) {
        EM::setAlpha(cover, 1);
        EM::setAlpha(stitch, 0);
        EM::setAlpha(cut, 0);
        ShowUnfinished(cover, false, 0);
        sparkleAt(cover);
        welded(id) = true;
        onWelded(id);
    }
}

void LevelBase::dropWeld() {
    EM::VisibleObj(weld.get(), false);
    settingsMngr->StopSounds();
}

// Wiping -------------------------------------------------------------------------------------

void LevelBase::beginWipeDust(sw::Node* obj) {
    parseDragIds(obj);
    EM::VisibleObj(cotton.get(), true);
    settingsMngr->PlayParticleSnd(kWipeEffect);
}

void LevelBase::dragWipeDust() {
    EM::getMousePosition(cotton.get());
    const int id = curDragID;
    // Cotton on a stitch not yet welded: the hand shows the welder instead of nothing happening.
    if (!welded(id) && stiched(id)) requestHint(kWelderTool);
    // Wiping removes the cover that welding has faded in, so a cut not yet welded has nothing to
    // wipe.
    if (!welded(id) || wiped(id)) return;
    onCutChanging(id);
    sw::Node* cover = sw::At(cutHide, id).get();
    EM::setAlpha(cover, EM::getAlpha(cover) - fadeSpeed);
    // The fluff comes off the cotton, wherever the effect object sits in the scene.
    EM::getMousePosition(&cottonPart->node());
    cottonPart->Emit(1);
    if (EM::getAlpha(cover) <= kFadeFinish) {
        EM::setAlpha(cover, 0);
        sparkleAt(cover);
        wiped(id) = true;
        onWiped(id);
    }
}

void LevelBase::dropWipeDust() {
    EM::VisibleObj(cotton.get(), false);
    settingsMngr->StopSounds();
    // Called at every release, wiped or not, so a level's override has to check its own flags.
    afterWipeRelease();
}

// Ice ----------------------------------------------------------------------------------------

void LevelBase::beginDragWound() {
    EM::VisibleObj(ice.get(), true);
    settingsMngr->PlayParticleSnd(kWipeEffect);
}

void LevelBase::dragWound() {
    EM::getMousePosition(ice.get());
    const int i = woundIndex();
    // The negative test has to come first: a level without bruises may throw from healed.
    if (i < 0 || healed(i)) return;
    onWoundChanging(i);
    sw::Node* bruise = woundAt(i);
    EM::setAlpha(bruise, EM::getAlpha(bruise) - fadeSpeed);
    if (EM::getAlpha(bruise) <= kFadeFinish) {
        EM::setAlpha(bruise, 0);
        sparkleAt(bruise);
        healed(i) = true;
        onHealed(i);
    }
}

void LevelBase::dropWound() {
    EM::VisibleObj(ice.get(), false);
    settingsMngr->StopSounds();
    afterWoundRelease();
}

// Fat ----------------------------------------------------------------------------------------

void LevelBase::beginFatTool(sw::Node* obj) {
    parseDragIds(obj);
    EM::VisibleObj(fatTool.get(), true);
}

void LevelBase::dragFatTool() {
    EM::getMousePosition(fatTool.get());
    const int id = curDragID;
    // canReduceFat lets a level hold fat back, as Level4 does while a splinter is left in the cut.
    // reduceFat then takes one step per drag call and returns true on the step that finishes the
    // piece.
    if (cleared(id) || !canReduceFat(id)) return;
    if (reduceFat(id)) {
        cleared(id) = true;
        onFatCleared(id);
    }
}

void LevelBase::dropFatTool() {
    EM::VisibleObj(fatTool.get(), false);
    afterFatRelease();
}

bool& LevelBase::cleared(int) {
    throw std::logic_error("this level has no fat");
}

bool LevelBase::canReduceFat(int) {
    return true;
}

bool LevelBase::reduceFat(int n) {
    sw::Node* layer = sw::At(fat, n).get();
    EM::setAlpha(layer, EM::getAlpha(layer) - fadeSpeed);
    if (EM::getAlpha(layer) > kFadeFinish) return false;
    EM::setAlpha(layer, 0);
    sparkleAt(layer);
    return true;
}

// Pop-up -------------------------------------------------------------------------------------

void LevelBase::openProcess1Popup() {
    EM::VisibleObj(currentPopup(), true);
    curTool = -1;
    onPopupOpened();
}

void LevelBase::closePopup() {
    // A second call, such as one already queued by CallLater, does nothing. The hook before runs
    // with the pop-up not yet hidden and the tool still in hand, the one after with both gone.
    if (isPopClosed) return;
    beforeClosePopup();
    hideToolHighlight();
    curTool = -1;
    badCount = 0;
    isPopClosed = true;
    EM::VisibleObj(currentPopup(), false);
    afterClosePopup();
}

// Default hooks ------------------------------------------------------------------------------

bool LevelBase::beforeEnableTool(int) {
    return true;
}
void LevelBase::afterEnableTool(int) {}
sw::Node* LevelBase::linePicture(int) {
    return nullptr;
}

bool LevelBase::levelStep(StepHint&, sw::Node*) {
    // False means the level has no step of its own, and NextStep works through the shared order.
    return false;
}

// Hints ------------------------------------------------------------------------------------

namespace {
// Drawn for a player: active, and no group or scale on the way up hides it.
bool Shown(const sw::Node* n) {
    if (!n || !n->onInTree()) return false;
    for (const sw::Node* p = n; p; p = p->parent()) {
        if (auto* g = p->Get<sw::ui::Group>(); g && g->alpha <= 0.01f) return false;
        if (std::abs(p->place().ownScale().x) < 1e-4f) return false;
    }
    return true;
}

bool Inside(const sw::Node* n, const sw::Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}
}  // namespace

// Suggests one action: the level's own step if it gives one, otherwise one chosen from the due
// steps of the shared order. A step whose tool is not in hand is replaced by a tap on that tool's
// button, found as the parent of its highlight. False means there is nothing to show.
bool LevelBase::NextStep(StepHint& out) {
    sw::Node* popup = nullptr;
    if (sw::Node* p = currentPopup(); Shown(p)) popup = p;
    // Only what a press can reach: inside the open pop-up, or anywhere when none is open.
    auto reachable = [&](const sw::Node* n) { return Shown(n) && (!popup || Inside(n, popup)); };
    if (StepHint own; levelStep(own, popup)) {
        if (!own.at) return false;
        out = own;
        if (out.tool != curTool) {
            sw::Node* highlight = sw::At(toolHighLight, out.tool).get();
            if (!highlight || !highlight->parent()) return false;
            out = {StepHint::Kind::Tap, highlight->parent(), nullptr, out.tool, true};
        }
        return true;
    }
    auto id = [](const sw::Node* n) {
        return HasDragIdPiece(n->name(), 1) ? DragIdPiece(n->name(), 1) : -1;
    };
    std::vector<StepHint> steps;
    auto add = [&](StepHint::Kind kind, int tool, sw::Node* at, sw::Node* to = nullptr) {
        steps.push_back({kind, at, to, tool, false});
    };
    // The knife first: a line on offer is where the work starts.
    for (int k = 0; k < 4; ++k) {
        // A missing picture ends the list of lines, while a line that is cut or out of reach is
        // passed over. The first line on offer is the one added.
        sw::Node* line = linePicture(k);
        if (!line) break;
        const ObjectRefs& points = knifeLine(k);
        if (lineCut(k) || points.size() < 2 || !reachable(line) || !reachable(points[0].get()))
            continue;
        add(StepHint::Kind::Drag, surgery::kKnifeTool, points[0].get(), points[1].get());
        break;
    }
    // The tools below are listed in the order of the work, from splinters to bruises. One without
    // a slot in toolHighLight is left out, because the end of this method looks its button up
    // there.
    const int tools = static_cast<int>(toolHighLight.size());
    for (int tool : {surgery::kTweezers, surgery::kFatTool, surgery::kNeedleTool,
                     surgery::kWelderTool, surgery::kCottonTool, surgery::kIceTool}) {
        if (tool >= tools) continue;
        for (const ObjectRef& ref : toolTargets(tool)) {
            sw::Node* t = ref.get();
            if (!t || !reachable(t)) continue;
            const int n = id(t);
            bool due = false;
            if (tool == surgery::kTweezers || tool == surgery::kIceTool) {
                due = true;  // a splinter or bruise still drawn is still to do
            } else if (tool == surgery::kFatTool) {
                due = n >= 0 && !cleared(n) && canReduceFat(n);
            } else if (tool == surgery::kNeedleTool) {
                // canStitch tests for the needle in hand, so curTool is changed for the question
                // and put back at once; the choice at the end depends on the real tool.
                const int held = curTool;
                curTool = surgery::kNeedleTool;
                due = n >= 0 && canStitch(n) && !stiched(n);
                curTool = held;
            } else if (tool == surgery::kWelderTool) {
                due = n >= 0 && stiched(n) && !welded(n);
            } else {
                due = n >= 0 && welded(n) && !wiped(n);
            }
            if (due)
                add(tool == surgery::kNeedleTool || tool == surgery::kTweezers
                        ? StepHint::Kind::Tap
                        : StepHint::Kind::Rub,
                    tool, t);
        }
    }
    if (steps.empty()) return false;
    // A tool asked for by a step out of order first (the welder for cotton on a bare stitch).
    if (hintTool_ >= 0) {
        // The wish lapses when its tool has no due step or has been taken up. Otherwise rotate
        // brings its first step to the front and keeps the rest in order: needle, welder, cotton
        // becomes welder, needle, cotton.
        const auto it = std::find_if(steps.begin(), steps.end(),
                                     [&](const StepHint& s) { return s.tool == hintTool_; });
        if (it == steps.end() || curTool == hintTool_)
            hintTool_ = -1;
        else
            std::rotate(steps.begin(), it, it + 1);
    }
    // The tool in hand first; otherwise the first step, starting with taking its tool.
    for (const StepHint& s : steps)
        if (hintTool_ < 0 && s.tool == curTool) {
            out = s;
            return true;
        }
    out = steps.front();
    // A step for the tool in hand has been returned already or is overruled by a wish, so this
    // tool is a different one and taking it becomes the hint.
    sw::Node* highlight = sw::At(toolHighLight, out.tool).get();
    if (!highlight || !highlight->parent()) return false;
    out = {StepHint::Kind::Tap, highlight->parent(), nullptr, out.tool, true};
    return true;
}

const ObjectRefs& LevelBase::knifeLine(int) {
    return knife0Points;
}
int LevelBase::knifeHandleId() const {
    // A level whose names use 2 for one of its line ends needs another id here, as dragKnife would
    // not move that object.
    return 2;
}
bool LevelBase::cueBeforeShow(int) const {
    return false;
}
void LevelBase::onCutChanging(int) {}
void LevelBase::onWoundChanging(int) {}
// A completed step earns one good mark by default. An override that does not call the base version
// gives none by itself.
void LevelBase::onStitched(int) {
    goodbad->addGood();
}
void LevelBase::onWelded(int) {
    goodbad->addGood();
}
void LevelBase::onWiped(int) {
    goodbad->addGood();
}
void LevelBase::onHealed(int) {
    goodbad->addGood();
}
void LevelBase::onFatCleared(int) {
    goodbad->addGood();
}
int LevelBase::woundIndex() const {
    // A level with several bruises has to return the one being rubbed, and a negative number when
    // there is none.
    return 0;
}
void LevelBase::afterWipeRelease() {}
void LevelBase::afterWoundRelease() {}
void LevelBase::afterFatRelease() {}
void LevelBase::onPopupOpened() {}
void LevelBase::beforeClosePopup() {}
void LevelBase::afterClosePopup() {}
void LevelBase::onLevelStart() {}

// Registration -------------------------------------------------------------------------------

void LevelBase::RegisterBase() {
    sw::Register<LevelBase>("LevelBase", [](auto& t) {
        t.Field("targets", &LevelBase::targets);
        t.Field("processPanel", &LevelBase::processPanel);
        t.Field("toolHighLight", &LevelBase::toolHighLight);
        t.Field("knife0Points", &LevelBase::knife0Points);
        t.Field("knifeBtn", &LevelBase::knifeBtn);
        t.Field("knife", &LevelBase::knife);
        t.Field("bloodPart", &LevelBase::bloodPart);
        t.Field("cuts", &LevelBase::cuts);
        t.Field("stiches", &LevelBase::stiches);
        t.Field("cutHide", &LevelBase::cutHide);
        t.Field("dust", &LevelBase::dust);
        t.Field("fat", &LevelBase::fat);
        t.Field("weld", &LevelBase::weld);
        t.Field("cotton", &LevelBase::cotton);
        t.Field("ice", &LevelBase::ice);
        t.Field("fatTool", &LevelBase::fatTool);
        t.Field("cottonPart", &LevelBase::cottonPart);
        t.Field("Door", &LevelBase::Door);
        t.Field("goodbad", &LevelBase::goodbad);
        t.Field("heart", &LevelBase::heart);
        t.Field("help", &LevelBase::help);
        t.Field("sceneSwitch", &LevelBase::sceneSwitch);
        t.Method("EnableTool", &LevelBase::EnableTool);
        t.Method("beginDragKnife", &LevelBase::beginDragKnife);
        t.Method("dragKnife", &LevelBase::dragKnife);
        t.Method("endDragKnife", &LevelBase::endDragKnife);
        t.Method("stichCut", &LevelBase::stichCut);
        t.Method("beginweldDrag", &LevelBase::beginweldDrag);
        t.Method("dragWeld", &LevelBase::dragWeld);
        t.Method("dropWeld", &LevelBase::dropWeld);
        t.Method("beginWipeDust", &LevelBase::beginWipeDust);
        t.Method("dragWipeDust", &LevelBase::dragWipeDust);
        t.Method("dropWipeDust", &LevelBase::dropWipeDust);
        t.Method("beginDragWound", &LevelBase::beginDragWound);
        t.Method("dragWound", &LevelBase::dragWound);
        t.Method("dropWound", &LevelBase::dropWound);
        t.Method("beginFatTool", &LevelBase::beginFatTool);
        t.Method("dragFatTool", &LevelBase::dragFatTool);
        t.Method("dropFatTool", &LevelBase::dropFatTool);
        // These last three are run by name through CallLater. closePopup is virtual, so the
        // registered pointer reaches a level's override.
        t.Method("openProcess1Popup", &LevelBase::openProcess1Popup);
        t.Method("closePopup", &LevelBase::closePopup);
        t.Method("loadLevel", &LevelBase::loadLevel);
    });
}
