#pragma once
// TCreatePath "Make Path": the camera path editor. Control points (left
// button) and their view points (right or middle button, or left with
// Shift) are laid out on a plan of the open map; a height profile below
// shows and sets each control point's height. Generate makes a flight or a
// panorama; the path goes to the main window only as a saved script.
#include <QDialog>

#include "platform/raster/Canvas.h"
#include "platform/raster/Image24.h"
#include "terrain/animator/CameraPath.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace suite {

class TFlatImage;
class TViewNet;
class TCreatePath;

// The plan box: the plan picture with the path's figures, drawn off-screen.
class TPathBox : public QWidget {
    Q_OBJECT
public:
    TPathBox(TCreatePath& dialog, QWidget* parent);
    Image24 Picture;
    Canvas PictureCanvas{Picture};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TCreatePath& dialog_;
};

// The height profile.
class THeightBox : public QWidget {
    Q_OBJECT
public:
    THeightBox(TCreatePath& dialog, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TCreatePath& dialog_;
};

class TCreatePath : public QDialog {
    Q_OBJECT
public:
    explicit TCreatePath(QWidget* owner = nullptr);

    // Takes the renderer's map: the plan image and the plan box's bounds.
    void SetRenderer(TViewNet& renderer);

    TCameraPath Path;
    bool Dragging = false;
    bool DraggingView = false;

    QFrame* PathGroup;
    TFlatImage* FlatImage;
    TPathBox* PathBox;
    QGroupBox* GroupBox3;
    QRadioButton* FlightRadio;
    QRadioButton* PanoramaRadio;
    QGroupBox* GroupBox2;
    QSpinBox* Height;
    QGroupBox* GroupBox1;
    QSpinBox* MinHeight;
    QComboBox* Speed;
    QPushButton* Generate;
    QPushButton* ResetPath;
    QPushButton* Load;
    QPushButton* Save;
    QPushButton* OKBtn;
    QPushButton* HelpBtn;
    QFrame* XZProfilePanel;
    THeightBox* HeightBox;
    QSlider* HeightTrackBar;
    QLineEdit* PointHeightEdit;

    // Mouse on the plan and the height profile (plan or box pixels).
    void PathBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PathBoxMouseMove(int x, int y);
    void PathBoxMouseUp();
    void HeightBoxMouseDown(int x);
    // Draws the plan and the path's figures into the plan box's picture.
    void PathBoxPaint();
    void HeightBoxPaint(QWidget& box);

public slots:
    void GenerateClick();
    void ResetPathClick();
    void SaveClick();
    void LoadClick();
    void FlightRadioClick();
    void PanoramaRadioClick();
    void HelpBtnClick();
    void HeightTrackBarChange();

private:
    void DrawSelectedPoint();
    void InvertLine(const TPlanPoint& a, const TPlanPoint& b);
    void PointHeightChanged();
    void FollowPathType();
    void ShowSelectedHeight();
    int ProfileY(int height, int boxHeight) const;
};

}  // namespace suite
