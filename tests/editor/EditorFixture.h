#pragma once
// A map view over a new map with a scripted height dialog, a recorder of the
// view's messages and scripted UI services.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/DefNet.h"

namespace editortest {

using namespace suite;

// The "Set Height" dialog as a script: what the view prepared, and the
// answers the user gives.
class FakeHeightDialog : public THeightDialog {
public:
    void SetPrecision(int width, int digits) override { precision = {width, digits}; }
    void SetInfo(const std::string& text) override { info = text; }
    void SetActionsEnabled(bool enabled) override { actionsEnabled = enabled; }
    void CheckAction(THeightAction a) override { action = a; }
    void SetHeightEnabled(bool enabled) override { heightEnabled = enabled; }
    void SetHeightText(const std::string& text) override { heightText = text; }
    void SetHeightValue(double v) override {
        height = v;
        heightText.clear();
    }
    bool Execute() override {
        ++shown;
        if (user) user(*this);
        return answerOK;
    }
    THeightAction HeightAction() const override { return action; }
    double HeightValue() const override { return height; }
    double ActionHeightValue() const override { return difference; }

    std::pair<int, int> precision{0, 0};
    std::string info;
    bool actionsEnabled = false;
    bool heightEnabled = true;
    std::string heightText;
    THeightAction action = haSetHeight;
    double height = 0;
    double difference = 0;
    bool answerOK = true;
    int shown = 0;
    // What the user does while the dialog is shown.
    std::function<void(FakeHeightDialog&)> user;
};

// A form that keeps every message it is sent.
class MessageRecorder : public TMessageReceiver {
public:
    void Dispatch(TMessage& message) override { received.push_back(message); }
    std::vector<std::int32_t> Numbers(bool withCursor = false) const {
        std::vector<std::int32_t> numbers;
        for (const TMessage& m : received)
            if (withCursor || m.Msg != WM_CURSORPOS) numbers.push_back(m.Msg);
        return numbers;
    }
    std::vector<TMessage> received;
};

class EditorTest : public ::testing::Test {
protected:
    // A Metric map of columns x rows points, all null, shown at a scale of
    // exactly 10 pixels per grid step (a bitmap of 10 x columns by
    // 10 x (rows - 0.5)).
    void MakeMap(int columns = 21, int rows = 21, int units = 1) {
        CreateNewMap(net, units, columns, rows, 100);
        net.ViewBitmap.Resize(10 * columns, 10 * rows - 5);
        net.UpdateScale();
        ASSERT_DOUBLE_EQ(net.Scale, 10.0);
    }
    TNetPoint& At(int column, int row) { return *net.GetPoint(net.PointIndex(column, row)); }
    TNetCell& Cell(int column, int row) { return *net.GetCell(net.CellIndex(column, row)); }

    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    TDefineNet net;
    FakeHeightDialog dialog;
    MessageRecorder recorder;
    TRegisteredForm registered{recorder};
};

}  // namespace editortest
