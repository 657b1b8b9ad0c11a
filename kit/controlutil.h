#pragma once

// Helpers shared by the kit's controls: ids, the window that holds a
// control, texts of any control kind, images by resource number, tooltips.

#include "kit/types.h"

#include <QPixmap>

#include <string>

class QWidget;
class CUIWnd;

namespace kit {

// A control's id: its IDC_ name looked up in resource.h, or the id it was
// given in code (SetControlId); 0 when it has none.
int ControlId(const QWidget* control);
void SetControlId(QWidget* control, int id);

// The nearest window of the program that holds the control.
CUIWnd* OwnerWindow(const QWidget* control);

// Sends a notification from a control to its window.
void NotifyOwner(QWidget* control, int code);
void NotifyOwner(QWidget* control, NotifyInfo info);

// The text of a control of any kind (edit, static, button, combo, window
// title), UTF-8.
std::string WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const std::string& text);

// An image of the program's resources by resource number (":/images/N.png")
// or by file name (":/images/NAME" with .png in place of .bmp); a null
// pixmap when there is none. On a screen of more than one device pixel per
// pixel the image drawn at twice the density ("N@2x.png") when there is one,
// marked as such: it takes the 1x image's place at the 1x image's size.
QPixmap LoadBitmap(int resourceNumber);
QPixmap LoadImageFile(const std::string& fileName);
// The same for a screen of the given device pixel ratio.
QPixmap LoadImageFile(const std::string& fileName, qreal devicePixelRatio);
// The same by resource number, loaded once and kept for the program's life:
// for pictures that are asked for again and again (icons of every refill).
const QPixmap& CachedBitmap(int resourceNumber);

// Sets a multi-line tooltip whose lines wrap at maxWidth pixels (0: no
// wrapping); lines are separated by "\n" or "\r\n".
void SetToolTip(QWidget* widget, const std::string& text, int maxWidth = 0);

// Drops the polish that a widget and the widgets in it asked of the event
// loop as they were made: a widget that is not shown (a task card off the
// board's page, a truck added to it) is polished by its first show instead,
// or never. Cheap while the loop's queue holds little else, as right after
// the widget is made.
void LeavePolishToFirstShow(QWidget* widget);

// The flags of a dialog framed by the window manager: a title and a close
// box, no minimize or maximize box.
Qt::WindowFlags DialogFlags();

// Qt text from UTF-8 and back.
QString Q(const std::string& utf8);
std::string ToUtf8(const QString& text);

} // namespace kit
