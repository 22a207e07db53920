// The real loading screen: a persistent scene behaviour that covers scene changes with its
// canvas and a black overlay, loads the next scene in the background and may show an
// interstitial before revealing it. It registers itself with the hub's handler when it starts.
#pragma once
#include <memory>
#include <string>

#include "framework/loading/loading.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace Tarnvale::LoadingScreen::Impl {

class LoadingScreen : public sw::Behaviour, public Api::ILoadingScreen {
  public:
    static void RegisterType();
    // The one live loading screen, or nullptr.
    static LoadingScreen* Instance() { return _instance.get(); }
    // A new screen on a scene object of its own, "LoadingScreen". The pointer does not own it:
    // the behaviour belongs to its object. Like one placed in a scene it registers itself with
    // the hub when it starts (the handler then hands out this very screen), and a second one
    // destroys itself.
    static std::shared_ptr<Api::ILoadingScreen> Create();

    float Progress() const override { return _currentProgress; }
    void Init(std::shared_ptr<Api::ISceneLoader> sceneLoader, Api::AdHandlerPtr adHandler,
              Api::AnalyticsHandlerPtr analyticsHandler) override;
    void LoadSceneWithoutLoadingScreen(const std::string& name) override;
    void LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) override;
    void ShowFakeLoadingScreen(float duration, bool showAd) override;
    void ShowLoadingScreen() override;
    void HideLoadingScreen() override;

    bool IsLoading() const { return _isLoading; }

    sw::Ref<sw::Node> _canvas;
    sw::Ref<sw::Node> _blackOverlay;
    sw::Ref<sw::Node> _background;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    static constexpr float _waitTime = 0.5f;
    static constexpr float _adTimeOut = 0.5f;

    sw::Routine Loading(std::string name, bool showAd);
    sw::Routine FakeLoading(float duration, bool showAd);
    sw::Routine LoadScene(std::string name);
    sw::Routine FakeWait(float duration);
    sw::Routine ShowAd();
    sw::Routine Wait(float waitTime);
    // Shared head and tail of the two covered sequences.
    void Cover();
    sw::Routine Reveal(bool showAd);
    static void SetOn(const sw::Ref<sw::Node>& obj, bool on);

    static inline sw::Ref<LoadingScreen> _instance;
    bool _isDuplicate = false;
    float _currentProgress = 0;
    std::shared_ptr<Api::ISceneLoader> _sceneLoader;
    Api::AdHandlerPtr _adHandler;
    Api::AnalyticsHandlerPtr _analyticsHandler;
    std::weak_ptr<Api::ILoadingScreenHandler> _registeredWith;
    bool _isLoading = false;
};

}  // namespace Tarnvale::LoadingScreen::Impl
