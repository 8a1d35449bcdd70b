#pragma once
// What the map view asks of the "Set Height" dialog. The dialog is created
// once and reused, so its choices (the action, the difference) stay between
// uses; the view prepares it for each edit and reads it back after OK.
#include <string>

namespace suite {

// The four height actions of the dialog.
enum THeightAction : int { haSetHeight = 0, haAdd = 1, haSubtract = 2, haSetNull = 3 };

class THeightDialog {
public:
    virtual ~THeightDialog() = default;

    // Characters and decimals of both number fields.
    virtual void SetPrecision(int width, int digits) = 0;
    // The text above the height field (the clicked point or the area).
    virtual void SetInfo(const std::string& text) = 0;
    // Enables "Set to Null", "Add Height" and "Subtract Height".
    virtual void SetActionsEnabled(bool enabled) = 0;
    // Checks the radio button of an action; the fields follow it.
    virtual void CheckAction(THeightAction action) = 0;
    virtual void SetHeightEnabled(bool enabled) = 0;
    virtual void SetHeightText(const std::string& text) = 0;
    virtual void SetHeightValue(double value) = 0;

    // Shows the dialog; true when it was closed with OK.
    virtual bool Execute() = 0;

    virtual THeightAction HeightAction() const = 0;
    // The height and the difference, in display units.
    virtual double HeightValue() const = 0;
    virtual double ActionHeightValue() const = 0;
};

}  // namespace suite
