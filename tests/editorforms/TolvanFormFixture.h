#pragma once
// The editor's main window on its own: a scratch folder named after the test
// (its settings kept there), the about box of the start answered, and every
// message recorded by scripted user-interface services.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/editor/forms/Tolvan.h"
#include "tests/core/LemFixtures.h"

namespace suite::test {

class TolvanFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = lemtest::TempFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        QTimer::singleShot(0, [] {
            if (auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget())) about->accept();
        });
        form = std::make_unique<TTolvanForm>();
    }
    void TearDown() override {
        form.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    std::unique_ptr<TTolvanForm> form;
};

}  // namespace suite::test
