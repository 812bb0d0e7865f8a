/*
 * Builds a temporary asset root from links to the shipped assets and puts the engine on it, then
 * gives tests helpers that load the menu, find objects by name and press buttons. The root has to
 * be complete before the base SetUp runs, and TearDown undoes things in the opposite order. The
 * static session and application state is reset first, so no test inherits it.
 */
#pragma once
// The shipped main menu and loading scenes over a headless engine. The level comes from the
// code-built room (the asset root here has no Level1 file), so the way into the level is tested
// apart from the house's content.
#include <filesystem>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "session/StaticVariables.h"

namespace nyx::test {

class MenuScenes : public EngineTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        StaticVariables::Reset();
        Application::Reset();
        // The running test's name goes into the directory name, which keeps the roots of different
        // tests apart.
        assets_ =
            TempDir(std::string("assets-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::path shipped = fs::path(NYX_SOURCE_DIR) / "assets";
        for (const char* dir : {"sounds", "textures", "shaders", "video"})
            if (fs::exists(shipped / dir))
                fs::create_directory_symlink(shipped / dir, fs::path(assets_) / dir);
        fs::create_directories(fs::path(assets_) / "scenes");
        for (const char* scene : {"MainMenu.gltf", "Loading.gltf"})
            fs::create_symlink(shipped / "scenes" / scene, fs::path(assets_) / "scenes" / scene);
        Assets::SetRoot(assets_);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Assets::SetRoot("");
        // remove_all deletes the links themselves and does not follow them, so the shipped assets
        // stay.
        std::filesystem::remove_all(assets_);
        StaticVariables::Reset();
    }
    void LoadMenu() {
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("MainMenu", error)) << error;
    }
    GameObject* Object(const std::string& name) { return scene().FindIncludingInactive(name); }
    // A name that matches no object counts as inactive too.
    bool Active(const std::string& name) {
        GameObject* go = Object(name);
        return go && go->activeSelf();
    }
    // A failed ASSERT returns from Click alone; the calling test goes on.
    void Click(const std::string& button) {
        GameObject* go = Object(button);
        ASSERT_NE(go, nullptr) << button;
        ASSERT_TRUE(go->activeInHierarchy()) << button << " is not shown";
        go->GetComponent<Button>()->Press();
    }
    Slider* SliderNamed(const std::string& name) { return Object(name)->GetComponent<Slider>(); }
    std::string SavePath() const { return dataDir() + "/savedata.json"; }

    std::string assets_;
};

}  // namespace nyx::test
