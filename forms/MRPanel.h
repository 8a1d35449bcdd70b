#pragma once
// TMRPanel: a panel with the MR abilities (forms/MRControl.h) that paints
// itself: partial black border lines (BorderSides, each taking one pixel off
// the client area), bevels and border-width rings on chosen sides
// (BevelSides) in a border colour, and its caption placed vertically at the
// top, centre or bottom. OnDroped is fired with the names of files dropped on
// it; the panel accepts drops only when its owner lets it (setAcceptDrops).
// It is not opaque: its parent's background shows where it paints nothing.
#include <QColor>
#include <QStringList>

#include "forms/MRControl.h"

namespace suite {

enum TSide : unsigned { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
// A set of sides as a 4-bit mask.
using TSides = unsigned;
constexpr TSides kAllSides = sdLeft | sdTop | sdRight | sdBottom;

enum TVerticalAlignment { vaTop, vaCenter, vaBottom };
enum TPanelBevel { bvNone, bvLowered, bvRaised };

using TWMNDropFilesEvent = std::function<void(QWidget* sender, const QStringList& files)>;

// A rectangle with exclusive right and bottom edges, as the drawing below
// counts them.
struct TPanelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class TMRPanel : public TMRControl<QWidget> {
    Q_OBJECT
public:
    explicit TMRPanel(QWidget* owner = nullptr);

    // Each setter stores a changed value and repaints; an equal value does
    // nothing.
    TSides BevelSides() const { return bevelSides_; }
    void SetBevelSides(TSides sides);
    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& colour);
    TSides BorderSides() const { return borderSides_; }
    void SetBorderSides(TSides sides);
    TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
    void SetVerticalAlignment(TVerticalAlignment alignment);

    // The panel's own properties.
    Qt::Alignment Alignment() const { return alignment_; }  // left, right or centre
    void SetAlignment(Qt::Alignment alignment);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel bevel);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QColor Color() const { return color_; }
    void SetColor(const QColor& colour);

    // The client area: inside the frame, the border width, the bevels and
    // the border lines (Qt's contents rectangle).
    QRect ClientRect() const { return contentsRect(); }

    TWMNDropFilesEvent OnDroped;

    // Lines on the sides: left and top in the first colour, right and bottom
    // (one pixel inside the edge) in the second.
    static void DrawSides(QPainter& painter, const TPanelRect& r, const QColor& first, TSides sides,
                          const QColor& second);
    // count rings of DrawSides, the rectangle shrinking by one on every side
    // after each.
    static void DrawRings(QPainter& painter, TPanelRect& r, const QColor& first, TSides sides, int count,
                          const QColor& second);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void BorderStyleChanged() override { AdjustClientRect(); }

private:
    void Paint(QPainter& painter);
    void AdjustClientRect();
    template <typename T>
    void Change(T& field, const T& value);

    TSides bevelSides_ = kAllSides;
    QColor borderColor_;
    TSides borderSides_ = 0;
    TVerticalAlignment verticalAlignment_ = vaCenter;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    TPanelBevel bevelInner_ = bvNone;
    TPanelBevel bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    QString caption_;
    QColor color_;
};

}  // namespace suite
