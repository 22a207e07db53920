/*
 * Carries scene changes from callers to the current loading screen, and from there to the engine.
 * LoadingScreenHandler keeps one screen and three services; registering a screen hands it those
 * services, and later load, show and hide calls are forwarded to it. A screen must therefore be
 * registered before the first such call. NullLoadingScreen does its work directly through the
 * services, while the factories at the end map names to the real and null variants.
 */
#include "framework/loading/loading.h"

#include <utility>

#include "framework/common/errors.h"
#include "framework/loading/loading_screen.h"

namespace Tarnvale::LoadingScreen::Api {

LoadingScreenHandler::LoadingScreenHandler(std::shared_ptr<ISceneLoader> sceneLoader,
                                           AdHandlerPtr adHandler,
                                           AnalyticsHandlerPtr analyticsHandler)
    : _sceneLoader(std::move(sceneLoader)),
      _adHandler(std::move(adHandler)),
      _analyticsHandler(std::move(analyticsHandler)) {}

void LoadingScreenHandler::SetLoadingScreenInstance(std::shared_ptr<ILoadingScreen> instance) {
    // Refused before anything is changed, so the screen registered earlier stays in place.
    if (!instance) throw ArgumentNullException("instance");
    _loadingScreen = std::move(instance);
    // Passes copies: the handler keeps its own pointers for the next screen that registers.
    _loadingScreen->Init(_sceneLoader, _adHandler, _analyticsHandler);
}

// The forwarding methods all reach the screen through here, so this one check covers them.
ILoadingScreen& LoadingScreenHandler::Screen() const {
    if (!_loadingScreen) throw NullReferenceException("no loading screen registered");
    return *_loadingScreen;
}

void LoadingScreenHandler::LoadSceneWithoutLoadingScreen(const std::string& name) {
    Screen().LoadSceneWithoutLoadingScreen(name);
}

void LoadingScreenHandler::LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) {
    Screen().LoadSceneAndShowLoadingScreen(name, showAd);
}

void LoadingScreenHandler::ShowFakeLoadingScreen(float duration, bool showAd) {
    Screen().ShowFakeLoadingScreen(duration, showAd);
}

void LoadingScreenHandler::ShowLoadingScreen() {
    Screen().ShowLoadingScreen();
}
void LoadingScreenHandler::HideLoadingScreen() {
    Screen().HideLoadingScreen();
}

// A second call replaces the services of the first. Null pointers are accepted, and the step that
// needs a missing service is then skipped.
void NullLoadingScreen::Init(std::shared_ptr<ISceneLoader> sceneLoader, AdHandlerPtr adHandler,
                             AnalyticsHandlerPtr analyticsHandler) {
    _sceneLoader = std::move(sceneLoader);
    _adHandler = std::move(adHandler);
    _analyticsHandler = std::move(analyticsHandler);
}

// Before Init there is nothing to ask; each step needs its service.
void NullLoadingScreen::LoadSceneWithoutLoadingScreen(const std::string& name) {
    // Both callbacks are empty, so the outcome of the ad does not affect the steps below.
    if (_adHandler) _adHandler->ShowInterstitialAd([] {}, [] {});
    if (_analyticsHandler) _analyticsHandler->LogScreen(name);
    if (_sceneLoader) _sceneLoader->LoadScene(name, LoadMode::Single);
}

// The flag is not read: passing false still requests an interstitial.
void NullLoadingScreen::LoadSceneAndShowLoadingScreen(const std::string& name, bool) {
    LoadSceneWithoutLoadingScreen(name);
}

std::string SceneLoader::LoadedLevelName() {
    return sw::scenes::ActiveName();
}
int SceneLoader::LoadedLevelIndex() {
    return sw::scenes::ActiveIndex();
}
int SceneLoader::LevelCount() {
    return sw::scenes::LoadedCount();
}

void SceneLoader::LoadScene(const std::string& name, LoadMode loadMode) {
    sw::scenes::Load(name, loadMode);
}

void SceneLoader::LoadScene(int index, LoadMode loadMode) {
    sw::scenes::Load(index, loadMode);
}

// Hands back the engine's operation as it is; a caller follows it by polling isDone, as the real
// loading screen does once per frame.
AsyncOperation SceneLoader::LoadSceneAsync(const std::string& name, LoadMode loadMode) {
    return sw::scenes::LoadAsync(name, loadMode);
}

AsyncOperation SceneLoader::LoadSceneAsync(int index, LoadMode loadMode) {
    return sw::scenes::LoadAsync(index, loadMode);
}

// Makes a new object on each call, so callers share no state. With isDone already true, a polling
// loop ends at its first check.
AsyncOperation NullSceneLoader::Finished() {
    auto op = std::make_shared<sw::scenes::AsyncOperation>();
    op->progress = 1;
    op->isDone = true;
    return op;
}

}  // namespace Tarnvale::LoadingScreen::Api

using namespace Tarnvale::LoadingScreen::Api;
using Tarnvale::Common::Impl::Register;
using Tarnvale::Common::Impl::ToLowerInvariant;

// The real screen is a scene behaviour, so it cannot be built on its own: its entry makes a
// new scene object for it (and, like any, takes no constructor arguments).
LoadingScreenFactory::LoadingScreenFactory()
    : DefaultFactoryBase({Register<ILoadingScreen, NullLoadingScreen>("NullLoadingScreen"),
                          {"LoadingScreen",
                           [](const Tarnvale::Common::Api::Parameters& p) {
                               // Checked before Create, so a refused call leaves no new object in
                               // the scene.
                               if (!p.empty())
                                   throw Tarnvale::MissingMethodException(
                                       "Constructor on type 'LoadingScreen' not found.");
                               // The pointer does not own the screen: releasing it leaves the
                               // scene object alive.
                               return Tarnvale::LoadingScreen::Impl::LoadingScreen::Create();
                           }}}),
      _nullLoadingScreen(ToLowerInvariant("NullLoadingScreen")) {}

// The null identifier is kept in lower case, "nullsceneloader", while the entries are registered
// under their mixed-case names.
SceneLoaderFactory::SceneLoaderFactory()
    : DefaultFactoryBase({Register<ISceneLoader, NullSceneLoader>("NullSceneLoader"),
                          Register<ISceneLoader, SceneLoader>("SceneLoader")}),
      _nullSceneLoader(ToLowerInvariant("NullSceneLoader")) {}
