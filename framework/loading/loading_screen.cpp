#include "framework/loading/loading_screen.h"

#include <utility>

#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/tarnvale_manager.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

namespace Tarnvale::LoadingScreen::Impl {

namespace {
// Services hold the behaviour without owning it: it belongs to its scene object. When that
// object goes, the screen hands its place in the handler back to a null one (OnDestroy).
std::shared_ptr<Api::ILoadingScreen> Unowned(LoadingScreen* screen) {
    return std::shared_ptr<Api::ILoadingScreen>(std::shared_ptr<void>(), screen);
}
}  // namespace

std::shared_ptr<Api::ILoadingScreen> LoadingScreen::Create() {
    return Unowned(sw::CreateObject("LoadingScreen")->Add<LoadingScreen>());
}

void LoadingScreen::OnCreate() {
    if (_instance && _instance.get() != this) {
        _isDuplicate = true;
        sw::Destroy(&node());
        return;
    }
    _instance.Reset(this);
    sw::KeepAcrossScenes(&node());
}

void LoadingScreen::OnStart() {
    if (_isDuplicate) return;
    auto handler = TarnvaleManager::LoadingScreenHandler();
    handler->SetLoadingScreenInstance(Unowned(this));
    _registeredWith = handler;
}

// Only the handler it registered with, and only while this screen is still the one there: a
// hub rebuilt meanwhile (tests) is not built again from a destroy.
void LoadingScreen::OnDestroy() {
    auto handler = _registeredWith.lock();
    if (!handler || handler->LoadingScreen().get() != this) return;
    handler->SetLoadingScreenInstance(std::make_shared<Api::NullLoadingScreen>());
}

void LoadingScreen::Init(std::shared_ptr<Api::ISceneLoader> sceneLoader,
                         Api::AdHandlerPtr adHandler, Api::AnalyticsHandlerPtr analyticsHandler) {
    _sceneLoader = std::move(sceneLoader);
    _adHandler = std::move(adHandler);
    _analyticsHandler = std::move(analyticsHandler);
}

void LoadingScreen::LoadSceneWithoutLoadingScreen(const std::string& name) {
    StartRoutine(LoadScene(name));
}

void LoadingScreen::LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) {
    if (!_isLoading) StartRoutine(Loading(name, showAd));
}

void LoadingScreen::ShowFakeLoadingScreen(float duration, bool showAd) {
    if (!_isLoading) StartRoutine(FakeLoading(duration, showAd));
}

void LoadingScreen::ShowLoadingScreen() {
    SetOn(_canvas, true);
    SetOn(_background, true);
}

void LoadingScreen::HideLoadingScreen() {
    SetOn(_canvas, false);
}

void LoadingScreen::SetOn(const sw::Ref<sw::Node>& obj, bool on) {
    if (obj) obj->SetOn(on);
}

void LoadingScreen::Cover() {
    _isLoading = true;
    ShowLoadingScreen();
    SetOn(_blackOverlay, true);
    _currentProgress = 0;
}

sw::Routine LoadingScreen::Reveal(bool showAd) {
    SetOn(_background, false);
    if (showAd) co_await StartRoutine(ShowAd());
    co_await StartRoutine(Wait(_waitTime));
    SetOn(_blackOverlay, false);
    HideLoadingScreen();
    _isLoading = false;
}

sw::Routine LoadingScreen::Loading(std::string name, bool showAd) {
    Cover();
    const int leaving = sw::World::Get().activeScene();
    co_await StartRoutine(Wait(1));
    // Another load took the player elsewhere while the screen covered the old scene (a
    // patient lost during the wait): that scene's way on is void, so the load is dropped.
    const bool stillThere = sw::World::Get().activeScene() == leaving;
    if (stillThere) co_await StartRoutine(LoadScene(name));
    co_await StartRoutine(Reveal(showAd && stillThere));
}

sw::Routine LoadingScreen::FakeLoading(float duration, bool showAd) {
    Cover();
    co_await StartRoutine(FakeWait(duration));
    co_await StartRoutine(Reveal(showAd));
}

sw::Routine LoadingScreen::LoadScene(std::string name) {
    if (_analyticsHandler) _analyticsHandler->LogScreen(name);
    // Before registration there is no loader to ask; the load is simply not made.
    if (_sceneLoader) {
        auto op = _sceneLoader->LoadSceneAsync(name, Api::LoadMode::Single);
        while (op && !op->isDone) {
            _currentProgress = op->progress;
            co_await sw::NextFrame{};
        }
    }
    _currentProgress = 100;
}

sw::Routine LoadingScreen::FakeWait(float duration) {
    if (duration < 1) duration = 1;
    float counter = 0;
    bool done = false;
    while (!done) {
        counter += sw::time::DeltaTime();
        _currentProgress = counter / duration * 100;
        done = counter > duration;
        co_await sw::NextFrame{};
    }
    _currentProgress = 100;
}

sw::Routine LoadingScreen::ShowAd() {
    // Without a mediation handler there is no ad to show, but the sequence must still end, or
    // the overlay would stay up and every later covered load would be ignored.
    if (auto* mediation = Drovan_MediationHandler::Instance.get()) mediation->ShowInterstitial();
    co_await StartRoutine(Wait(_adTimeOut));
}

sw::Routine LoadingScreen::Wait(float waitTime) {
    float counter = 0;
    while (counter < waitTime) {
        counter += sw::time::DeltaTime();
        co_await sw::NextFrame{};
    }
}

void LoadingScreen::RegisterType() {
    sw::Register<LoadingScreen>("LoadingScreen", [](auto& t) {
        t.Field("_canvas", &LoadingScreen::_canvas);
        t.Field("_blackOverlay", &LoadingScreen::_blackOverlay);
        t.Field("_background", &LoadingScreen::_background);
    });
}

}  // namespace Tarnvale::LoadingScreen::Impl
