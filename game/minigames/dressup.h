// Dressing a model: the parts panel picks a part, the props panel shows that part's props as
// buttons (in groups, or in one scrolling list), and a prop button dropped on the model part
// puts its picture on it. Once every part was dressed the done button shows; pressing it plays
// the panels' finishing animations and raises OnComplete. Props listed in rewardIds sit under
// a reward button until a rewarded video was watched to the end; the unlock is stored under
// levelMode + the reward index. The same behaviour, with another levelMode, serves other
// item-placing scenes.
//
// Prop buttons are named by their global prop index; part p's props start at
// p * panel3PropsCount (paged) or p * the number of list slots (list). In the paged layout
// p3Groups[p] cuts them into groups, one decimal digit per group.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "game/minigames/video_close_watch.h"
#include "platform/anim/particles.h"
#include "platform/core/behaviour.h"
#include "platform/mobileads/mobileads.h"
#include "platform/reflect/codec.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class SettingsManager;
class VideoAdsManager;
class ObjManager;

class DressupManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    bool NextHint(Hint& hint) override;

    void StartDressup();
    void ShowPanel3Props(int partID);
    void ShowPanel2Group(int n);
    void ShowPanel2Content(int n);
    void ShowPanel3Content(int n);
    void Scroll2(sw::Node* bar);
    void Scroll3(sw::Node* bar);
    void BeginDrag(sw::Node* obj);
    void OnDrag();
    void EndDrag();
    void OnClick(sw::Node* obj);
    void UnlockReward(sw::Node* obj);
    void PlayVideoAds();
    void VideoAdAvailable();
    void VideoAdComplete();
    // The relay's OnNotReady: the video could not be shown or was closed before its end.
    void VideoAdNotFinished();
    void InitiateVideoAds();
    // The popups' close buttons: both popups go, and no prop waits for a video any more.
    void ClosePopups();
    void LevelFinished();
    void LevelFinished1();
    void EnableScroll() { scrollable = true; }

    // The preference key of reward index j.
    static std::string RewardKey(const std::string& mode, int j) {
        return mode + std::to_string(j);
    }
    // Props on show for a group of a part's group string, and where they start.
    struct GroupSpan {
        int base = 0;
        int count = 0;
    };
    static GroupSpan PagedGroup(const std::string& groups, int part, int group, int stride);

    ObjectRef model;
    ObjectRefs modelParts;
    std::vector<sw::Ref<sw::ui::Image>> modelPartImgs;
    std::vector<sw::Sprite> modelPropsSpr;
    std::vector<sw::Sprite> panel3PropsSpr;
    ObjectRef panel2, panel2S;
    ObjectRef panel2G1, panel2G2;
    ObjectRef panel2Content;
    ObjectRef p2BtnUp, p2BtnDown;
    ObjectRef panel3, panel3S;
    ObjectRef Panel3PropsParent;
    ObjectRef panel3Content;
    ObjectRef p3BtnUp, p3BtnDown;
    ObjectRef p3BtnUpS, p3BtnDownS;
    int panel3PropsCount = 10;
    int tempIndx = 0;
    std::vector<std::string> p3Groups;
    float hitValue = 1.f;
    std::string levelMode = "Dress";
    bool isRewardAvailable = false;
    bool isScrollAvailable = false;
    bool defaultStart = true;
    bool isSpriteSetMode = false;
    bool isSpriteGetMode = false;
    std::vector<int> rewardIds;
    std::vector<int> nonDragableIds;
    ObjectRefs popups;
    std::vector<sw::Ref<sw::anim::Particles>> particles;
    ObjectRef rewardBtnsParent;
    ObjectRef videoAdObj;
    ObjectRef doneBtn, nextBtn, moreBtn;
    std::vector<sw::Binding> OnComplete;
    // For the hint: per part, its button in the parts panel; per page of the paged parts
    // panel, the button that turns to it (ShowPanel2Group).
    ObjectRefs partBtns;
    ObjectRefs pageBtns;

    // For tests and scenes.
    int partsDressed() const { return noOfPartCompleted; }
    int currentPart() const { return curPartID; }
    int currentGroup() const { return curP3GID; }
    int itemsOnShow() const { return curItemCount; }
    const std::vector<int>& rewardFlags() const { return rewardChecks; }
    bool videoPending() const { return videoPending_; }

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    // The phases of ShowPanel3Props.
    bool pickGroup(int partID);
    void resetSlots();
    GroupSpan spanOnShow() const;
    void showProps(const GroupSpan& span);
    void lockRewards(const GroupSpan& span);
    void fixNonDragables(int count);
    void showPropsPanel();

    sw::Node* propsParent() const;
    bool propHint(Hint& hint) const;
    bool partHint(int part, Hint& hint) const;
    void unlock(sw::Node* rb);
    void relay(const char* method);
    void startVideo();
    void onVideoClosed();
    bool videoReadyNow() const;

    ObjectRef hAd;
    sw::Ref<SettingsManager> settingsMngr;
    sw::Ref<VideoAdsManager> videoAdsMngr;
    int P3PropsCount = 0, p3ContentPropsCount = 0;
    std::vector<sw::Ref<sw::ui::Image>> panel3PropsImg;
    ObjectRefs rewardBtns;
    std::vector<int> rewardChecks;
    int rewardBtnCount = 0;
    std::vector<bool> isPartsCompleted;
    int noOfPartCompleted = 0;
    int curPartID = 0;
    int curP3GID = 0;
    int curItemCount = 0;
    ObjectRef curObj;
    ObjManager* curObjMngr = nullptr;
    sw::Vec3 startPos;
    ObjectRef curRewardBtn;
    bool isVideoAdAvailable = false;
    bool scrollable = true;
    bool started_ = false;
    bool finished_ = false;
    bool videoPending_ = false;
    bool rewarded_ = false;
    VideoCloseWatch closeWatch_;
};

// Shows the pictures chosen in a dress-up scene (CommonManager.dress) on a model elsewhere;
// parts with nothing chosen keep their own picture.
class DressedLook : public sw::Behaviour {
  public:
    static void RegisterType();
    std::vector<sw::Ref<sw::ui::Image>> parts;

  protected:
    void OnStart() override;
};

void RegisterDressupTypes();
