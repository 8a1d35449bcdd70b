/*
 * Turns a menu handle into a tree of QMenus, runs it and reports the id of the chosen item.
 * FillQMenu walks the items, calls itself for popups and stores each command id as its action's
 * data. TrackPopupMenu reads that data back when an action is triggered. The tree lives only for
 * that one call.
 */
#include "shellext/forms/MenuPopup.h"

#include <algorithm>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidgetAction>

#include "platform/raster/DibSection.h"

namespace suite {

namespace {

QImage BitmapImage(const DibSection& bitmap) {
    const std::vector<std::uint8_t> rgb = bitmap.ToRgb();
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
    const std::size_t row = static_cast<std::size_t>(bitmap.Width()) * 3;
    // Copied row by row because QImage pads its lines to 4 bytes while the source rows are packed:
    // 5 pixels take 15 bytes there but 16 in the image.
    for (int y = 0; y < bitmap.Height(); ++y)
        std::copy_n(rgb.data() + row * static_cast<std::size_t>(y), row, image.scanLine(y));
    return image;
}

// A bitmap item: the picture is the item; a click chooses it.
class BitmapItemLabel : public QLabel {
public:
    BitmapItemLabel(const QPixmap& pixmap, QAction* action) : action_(action) {
        setPixmap(pixmap);
        setAlignment(Qt::AlignCenter);
        setContentsMargins(4, 4, 4, 4);
        setAutoFillBackground(true);
        setMouseTracking(true);
        setStyleSheet("QLabel:hover { background: palette(highlight); }");
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing outside the label chooses nothing, so a press can be taken back by dragging
        // off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) action_->trigger();
    }

private:
    QAction* action_;
};

QAction* AddBitmapItem(QMenu& menu, const DibSection* bitmap, std::uint32_t id) {
    auto* action = new QWidgetAction(&menu);
    QPixmap pixmap = bitmap ? QPixmap::fromImage(BitmapImage(*bitmap)) : QPixmap();
    // The action takes ownership of the label and is itself a child of the menu, so both go with
    // it. A null bitmap gives an empty label that still carries its id.
    action->setDefaultWidget(new BitmapItemLabel(pixmap, action));
    action->setData(id);
    menu.addAction(action);
    return action;
}

}  // namespace

void FillQMenu(QMenu& menu, HMENU handle) {
    const int count = GetMenuItemCount(handle);
    for (int i = 0; i < count; ++i) {
        MenuItemInfo item;
        if (!GetMenuItem(handle, i, &item)) continue;
        QAction* action = nullptr;
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            FillQMenu(*sub, item.popup);
            // The popup's own action gets no id; it is kept only so that the disabled flag below
            // can apply to it.
            action = sub->menuAction();
        } else if (item.flags & MF_BITMAP) {
            action = AddBitmapItem(menu, item.bitmap, item.id);
        } else {
            action = menu.addAction(QString::fromStdString(item.text));
            action->setData(item.id);
        }
        if (item.flags & (MF_DISABLED | MF_GRAYED)) action->setEnabled(false);
    }
}

std::uint32_t TrackPopupMenu(HMENU handle, const QPoint& at) {
    QMenu menu;
    FillQMenu(menu, handle);
    std::uint32_t chosen = 0;
    // Chosen items of popups arrive here too; a bitmap item closes the menu
    // itself, since a widget in a menu does not.
    QObject::connect(&menu, &QMenu::triggered, &menu, [&](QAction* action) {
        // Runs inside exec, while chosen is still in scope. An action without data gives 0, the
        // same as no choice.
        chosen = action->data().toUInt();
        if (qobject_cast<QWidgetAction*>(action)) menu.close();
    });
    menu.exec(at);
    return chosen;
}

}  // namespace suite
