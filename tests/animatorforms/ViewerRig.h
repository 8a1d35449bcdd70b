#pragma once
// A main window for the tests: settings in a folder of the test's own,
// scripted UI services, and every modal dialog answered by the test (OK
// unless told otherwise) instead of a user.
#include <QDialog>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/forms/Viewform.h"
#include "terrain/core/Net.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"

namespace testtools {

// A hilly map seen from the south-west with the summer colours on a blue sky.
inline void WriteHillMap(const std::string& fileName, int columns = 21, int rows = 17) {
    suite::TNet net;
    MakeMap(net, columns, rows, [&](int c, int r) {
        return static_cast<int>(80 + 60 * std::sin(c * 7.0 / columns) + 40 * std::cos(r * 5.0 / rows));
    });
    suite::TPoint size;
    net.GetMapSize(size);
    net.Header.Camera = {-0.6 * size.X, -0.7 * size.X, 0.5 * size.X};
    net.Header.Target = {0, 0, 0};
    net.Header.VerticalScale = 2;
    net.Header.ColourScheme = suite::kSchemeSummer;
    net.Header.Background = suite::kBackgroundSolid;
    net.Header.BackgroundColour = suite::RGB(120, 170, 230);
    net.Header.RegenerateOverlay = 1;
    suite::SaveMapFile(net, fileName);
}

class ViewerRig {
public:
    explicit ViewerRig(const std::string& name) : sandbox_("forms-" + name), scope_(ui) {
        folder = TestFolder("forms-" + name);
        viewer = std::make_unique<suite::TViewer>();
        viewer->ModalRunner = [this](QDialog& dialog) {
            const std::string name = dialog.objectName().toStdString();
            shown.push_back(name);
            const auto answer = answers.find(name);
            if (answer == answers.end()) return static_cast<int>(QDialog::Accepted);
            return answer->second(dialog);
        };
    }
    ~ViewerRig() { viewer.reset(); }

    // FormCreate with these command-line arguments.
    void Start(const std::vector<std::string>& arguments = {}) { viewer->FormCreate(arguments); }

    suite::ScriptedUiServices ui;
    std::unique_ptr<suite::TViewer> viewer;
    std::filesystem::path folder;
    // The dialogs shown, by object name, and answers for some of them (the
    // others are confirmed).
    std::vector<std::string> shown;
    std::map<std::string, std::function<int(QDialog&)>> answers;

private:
    SettingsSandbox sandbox_;
    suite::ScopedUi scope_;
};

}  // namespace testtools
