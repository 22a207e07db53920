#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/assets.h"

namespace fs = std::filesystem;

namespace sw {
namespace {

class AssetFind : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = assets::Root();
        root_ = fs::temp_directory_path() / ("sw-find-test-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "art");
        fs::create_directories(root_ / "scenes");
        Write("art/star.svg");
        Write("scenes/Cave.json");
        assets::SetRoot(root_.string());
    }
    void TearDown() override {
        assets::SetPackaged(false);
        assets::SetRoot(saved_);
        fs::remove_all(root_);
    }
    void Write(const std::string& rel) { std::ofstream(root_ / rel) << "x"; }
    std::string Path(const std::string& rel) const { return (root_ / rel).string(); }

    fs::path root_;
    std::string saved_;
};

// Unpackaged folders are asked each time: a file written or removed while the game runs counts.
TEST_F(AssetFind, LooksAgainEachTimeUnlessPackaged) {
    EXPECT_EQ(assets::Find(AssetKind::Picture, "star"), Path("art/star.svg"));
    EXPECT_EQ(assets::Find(AssetKind::Picture, "moon"), std::nullopt);
    Write("art/moon.png");
    fs::remove(root_ / "art/star.svg");
    EXPECT_EQ(assets::Find(AssetKind::Picture, "moon"), Path("art/moon.png"));
    EXPECT_EQ(assets::Find(AssetKind::Picture, "star"), std::nullopt);
}

// A package answers as it did the first time, found or not, for each kind on its own; a new
// root forgets the answers.
TEST_F(AssetFind, APackageRemembersEachAnswerUntilTheRootChanges) {
    assets::SetPackaged(true);
    EXPECT_EQ(assets::Find(AssetKind::Picture, "star"), Path("art/star.svg"));
    EXPECT_EQ(assets::Find(AssetKind::Picture, "moon"), std::nullopt);
    EXPECT_EQ(assets::Find(AssetKind::Scene, "Cave"), Path("scenes/Cave.json"));
    EXPECT_EQ(assets::Find(AssetKind::Scene, "star"), std::nullopt);  // same name, other kind
    fs::remove(root_ / "art/star.svg");
    Write("art/moon.svg");
    EXPECT_EQ(assets::Find(AssetKind::Picture, "star"), Path("art/star.svg"));
    EXPECT_EQ(assets::Find(AssetKind::Picture, "moon"), std::nullopt);
    EXPECT_EQ(assets::Find(AssetKind::Picture, "../star"), std::nullopt);  // still refused

    assets::SetRoot(root_.string());
    EXPECT_EQ(assets::Find(AssetKind::Picture, "star"), std::nullopt);
    EXPECT_EQ(assets::Find(AssetKind::Picture, "moon"), Path("art/moon.svg"));
}

// Names stay inside the asset folders: a name that climbs out or starts at the root (an
// absolute path, which a joined path would simply become) finds nothing, even where the file
// it names exists, packaged or not.
TEST_F(AssetFind, NamesThatLeaveTheAssetFoldersFindNothing) {
    Write("outside.json");  // beside scenes/, not in it
    const std::string outside = Path("outside");
    for (bool packaged : {false, true}) {
        assets::SetPackaged(packaged);
        for (const std::string& name :
             std::vector<std::string>{"../outside", "sub/../../outside", outside, "/" + outside,
                                      "//x", std::string("Cave\0", 5) + "x", std::string()}) {
            SCOPED_TRACE(name + (packaged ? " (packaged)" : ""));
            EXPECT_EQ(assets::Find(AssetKind::Scene, name), std::nullopt);
        }
        EXPECT_EQ(assets::Find(AssetKind::Scene, "Cave"), Path("scenes/Cave.json"));
    }
}

}  // namespace
}  // namespace sw
