// Scene changes through the framework: a scene loader over the engine, loading screens that
// decide what the player sees (and may show an interstitial first), and the one handler that
// callers use, which forwards to whichever loading screen registered last.
#pragma once
#include <memory>
#include <string>

#include "framework/ads/ad_interfaces.h"
#include "framework/analytics/analytics.h"
#include "framework/common/factory.h"
#include "platform/scene/scene_manager.h"

namespace Tarnvale::LoadingScreen::Api {

using LoadMode = sw::scenes::LoadMode;
// A background load in progress: its progress and whether it is done.
using AsyncOperation = std::shared_ptr<sw::scenes::AsyncOperation>;

class ISceneLoader {
  public:
    virtual ~ISceneLoader() = default;
    virtual std::string LoadedLevelName() = 0;
    virtual int LoadedLevelIndex() = 0;
    // Scenes loaded at this moment, not the scenes of the build.
    virtual int LevelCount() = 0;
    virtual void LoadScene(const std::string& name, LoadMode loadMode) = 0;
    virtual void LoadScene(int index, LoadMode loadMode) = 0;
    virtual AsyncOperation LoadSceneAsync(const std::string& name, LoadMode loadMode) = 0;
    virtual AsyncOperation LoadSceneAsync(int index, LoadMode loadMode) = 0;
};

using AdHandlerPtr = std::shared_ptr<Ads::Api::IAdHandler>;
using AnalyticsHandlerPtr = std::shared_ptr<Analytics::Api::IAnalyticsHandler>;

class ILoadingScreen {
  public:
    virtual ~ILoadingScreen() = default;
    virtual float Progress() const = 0;
    virtual void Init(std::shared_ptr<ISceneLoader> sceneLoader, AdHandlerPtr adHandler,
                      AnalyticsHandlerPtr analyticsHandler) = 0;
    virtual void LoadSceneWithoutLoadingScreen(const std::string& name) = 0;
    virtual void LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) = 0;
    virtual void ShowFakeLoadingScreen(float duration, bool showAd) = 0;
    virtual void ShowLoadingScreen() = 0;
    virtual void HideLoadingScreen() = 0;
};

// A loading screen that lives on a scene object registers itself unowned and, when its object
// goes, puts a null loading screen back in its place: the handler never calls a gone screen.
class ILoadingScreenHandler {
  public:
    virtual ~ILoadingScreenHandler() = default;
    virtual std::shared_ptr<ILoadingScreen> LoadingScreen() const = 0;
    virtual float Progress() const = 0;
    virtual void SetLoadingScreenInstance(std::shared_ptr<ILoadingScreen> instance) = 0;
    virtual void LoadSceneWithoutLoadingScreen(const std::string& name) = 0;
    virtual void LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) = 0;
    virtual void ShowFakeLoadingScreen(float duration, bool showAd) = 0;
    virtual void ShowLoadingScreen() = 0;
    virtual void HideLoadingScreen() = 0;
};

class LoadingScreenHandler : public ILoadingScreenHandler {
  public:
    LoadingScreenHandler(std::shared_ptr<ISceneLoader> sceneLoader, AdHandlerPtr adHandler,
                         AnalyticsHandlerPtr analyticsHandler);

    std::shared_ptr<ILoadingScreen> LoadingScreen() const override { return _loadingScreen; }
    float Progress() const override { return 0; }
    // The previous screen is not told; the new one gets the handler's three services.
    void SetLoadingScreenInstance(std::shared_ptr<ILoadingScreen> instance) override;
    void LoadSceneWithoutLoadingScreen(const std::string& name) override;
    void LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) override;
    void ShowFakeLoadingScreen(float duration, bool showAd) override;
    void ShowLoadingScreen() override;
    void HideLoadingScreen() override;

    const AdHandlerPtr& AdHandler() const { return _adHandler; }

  private:
    ILoadingScreen& Screen() const;

    std::shared_ptr<ILoadingScreen> _loadingScreen;
    std::shared_ptr<ISceneLoader> _sceneLoader;
    AdHandlerPtr _adHandler;
    AnalyticsHandlerPtr _analyticsHandler;
};

// Shows nothing: every scene change requests an interstitial, reports the screen and loads at
// once, without waiting for the ad.
class NullLoadingScreen : public ILoadingScreen {
  public:
    float Progress() const override { return 0; }
    void Init(std::shared_ptr<ISceneLoader> sceneLoader, AdHandlerPtr adHandler,
              AnalyticsHandlerPtr analyticsHandler) override;
    void LoadSceneWithoutLoadingScreen(const std::string& name) override;
    void LoadSceneAndShowLoadingScreen(const std::string& name, bool showAd) override;
    void ShowFakeLoadingScreen(float, bool) override {}
    void ShowLoadingScreen() override {}
    void HideLoadingScreen() override {}

  private:
    std::shared_ptr<ISceneLoader> _sceneLoader;
    AdHandlerPtr _adHandler;
    AnalyticsHandlerPtr _analyticsHandler;
};

// The engine's scene manager.
class SceneLoader : public ISceneLoader {
  public:
    std::string LoadedLevelName() override;
    int LoadedLevelIndex() override;
    int LevelCount() override;
    void LoadScene(const std::string& name, LoadMode loadMode) override;
    void LoadScene(int index, LoadMode loadMode) override;
    AsyncOperation LoadSceneAsync(const std::string& name, LoadMode loadMode) override;
    AsyncOperation LoadSceneAsync(int index, LoadMode loadMode) override;
};

// Loads nothing. Its pending operations are done at once, so nobody waits on them forever.
class NullSceneLoader : public ISceneLoader {
  public:
    std::string LoadedLevelName() override { return "NullSceneLoader"; }
    int LoadedLevelIndex() override { return 0; }
    int LevelCount() override { return 0; }
    void LoadScene(const std::string&, LoadMode) override {}
    void LoadScene(int, LoadMode) override {}
    AsyncOperation LoadSceneAsync(const std::string&, LoadMode) override { return Finished(); }
    AsyncOperation LoadSceneAsync(int, LoadMode) override { return Finished(); }

  private:
    static AsyncOperation Finished();
};

}  // namespace Tarnvale::LoadingScreen::Api

// NullLoadingScreen, then LoadingScreen. The hub asks only for "nullloadingscreen": the real
// screen comes with its scene and registers itself.
class LoadingScreenFactory : public Tarnvale::Common::Impl::DefaultFactoryBase<
                                 Tarnvale::LoadingScreen::Api::ILoadingScreen> {
  public:
    LoadingScreenFactory();
    std::string GetNullIdentifier() const override { return _nullLoadingScreen; }

  private:
    std::string _nullLoadingScreen;
};

// Default: SceneLoader; the null loader is the fall-back.
class SceneLoaderFactory : public Tarnvale::Common::Impl::DefaultFactoryBase<
                               Tarnvale::LoadingScreen::Api::ISceneLoader> {
  public:
    SceneLoaderFactory();
    std::string GetNullIdentifier() const override { return _nullSceneLoader; }

  private:
    std::string _nullSceneLoader;
};
