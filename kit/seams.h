#pragma once

// The places where the program meets the person, the clock and the file
// system. The program uses the real ones; tests replace them through
// kit/testresponder.h.

#include "kit/clock.h"
#include "kit/types.h"

#include <functional>
#include <memory>
#include <string>

class QObject;
class QPrinter;
class QWidget;

namespace kit {

// Shows a message box and returns IDOK, IDCANCEL, IDYES or IDNO. The caption
// is the window title; type is MB_ buttons | MB_ icon. The box belongs to
// parent's window (ModalParent) and stands in its middle.
int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type = MB_OK);

// The system's default printer with its default settings, or null when
// there is none (tests: a PDF file, or none).
std::unique_ptr<QPrinter> OpenDefaultPrinter();

// The window that a box, a menu or a modal window opened from w belongs
// to: w's top-level window, which outlives the loop (a card, an icon or a
// list that a push deletes never parents one). With no w, the modal window
// running now, else the active window; null when there is none.
QWidget* ModalParent(QWidget* w);

// Nested modal loops (modal windows, message boxes, popup menus) running now.
int ModalDepth();

// Counts one modal loop for its lifetime.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Runs fn at once when no modal loop is running; otherwise once the last one
// has ended, from the event loop, and only while context still exists. What
// a modal caller still uses is thus never changed under it.
void WhenNoModal(QObject* context, std::function<void()> fn);

// Hides a widget that is given up and deletes it from the event loop once
// no modal loop is running: one of its own handlers, or a loop it parents,
// may be running now.
void DeleteWhenNoModal(QObject* object);

// Used by the kit when a test runs real loops: hands the box, menu or modal
// window to the test's next driver once its loop runs (kit/testresponder.h).
void DriveWhenRunning(QWidget* loop);
// Ends the loop of a popup menu (nothing chosen), a message box (as by
// Escape) or a modal window (IDCANCEL).
void EndLoop(QWidget& loop);

} // namespace kit
